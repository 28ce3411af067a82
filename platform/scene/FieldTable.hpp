#pragma once
// The scene-file fields of a component type, listed once in the type's static
// Describe(FieldTable<T>&), next to its declaration:
//     void Engine::Describe(FieldTable<Engine>& f) {
//         f.Field("Balance", &Engine::Balance);   // Label*: found by object name
//         f.Field("Pages", &Engine::Pages);       // std::vector<SceneObject*>
//     }
// Defaults are the member initialisers. Kinds: bool, int, int64_t, float, double, std::string,
// Vector3 ([x, y] / [x, y, z] / {"x":..}), Color ([r, g, b] / [r, g, b, a] / "rrggbb[aa]"),
// enums (a registered name or a number, EnumNames.hpp), SceneObject* and pointers to any
// component type (an object name or null; a component reference takes the first component of
// that type on the named object), and std::vector of each.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Color.hpp"
#include "platform/scene/ComponentType.hpp"
#include "platform/scene/EnumNames.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/Vector3.hpp"
#include "platform/Watched.hpp"

namespace velmora {

template <class V> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static void Read(bool& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        v = j.get<bool>();
    }
    static void Get(bool v, FieldValue& out) { out.Json = v; }
};

template <class V> requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct FieldCodec<V> {
    static void Read(V& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_number_integer()) throw FieldError("expected an integer");
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<V>::max())) throw FieldError("integer out of range");
            v = static_cast<V>(u);
            return;
        }
        auto s = j.get<int64_t>();
        if (s < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
            (s > 0 && static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<V>::max())))
            throw FieldError("integer out of range");
        v = static_cast<V>(s);
    }
    static void Get(V v, FieldValue& out) { out.Json = v; }
};

template <std::floating_point V> struct FieldCodec<V> {
    static void Read(V& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_number()) throw FieldError("expected a number");
        v = j.get<V>();
    }
    static void Get(V v, FieldValue& out) { out.Json = v; }
};

template <> struct FieldCodec<std::string> {
    static void Read(std::string& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_string()) throw FieldError("expected a string");
        v = j.get<std::string>();
    }
    static void Get(const std::string& v, FieldValue& out) { out.Json = v; }
};

template <> struct FieldCodec<Vector3> {
    static void Read(Vector3& v, const nlohmann::json& j, const FieldContext&) {
        auto num = [](const nlohmann::json& n) {
            if (!n.is_number()) throw FieldError("expected a vector [x, y] or [x, y, z] of numbers");
            return n.get<float>();
        };
        if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
            v = {num(j[0]), num(j[1]), j.size() == 3 ? num(j[2]) : 0.0f};
        } else if (j.is_object()) {
            Vector3 r;
            for (const auto& [k, n] : j.items()) {
                if (k == "x") r.x = num(n);
                else if (k == "y") r.y = num(n);
                else if (k == "z") r.z = num(n);
                else throw FieldError("unknown vector member \"" + k + "\"");
            }
            v = r;
        } else {
            throw FieldError("expected a vector [x, y] or [x, y, z] of numbers");
        }
    }
    static void Get(Vector3 v, FieldValue& out) { out.Json = nlohmann::json::array({v.x, v.y, v.z}); }
};

template <> struct FieldCodec<Color> {
    static void Read(Color& v, const nlohmann::json& j, const FieldContext&) {
        const char* expected = "expected a colour \"rrggbb[aa]\" or [r, g, b(, a)] of numbers";
        if (j.is_string()) {
            auto c = Color::FromHex(j.get<std::string>());
            if (!c) throw FieldError(expected);
            v = *c;
        } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            for (const auto& n : j)
                if (!n.is_number()) throw FieldError(expected);
            v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        } else {
            throw FieldError(expected);
        }
    }
    static void Get(Color v, FieldValue& out) { out.Json = nlohmann::json::array({v.r, v.g, v.b, v.a}); }
};

template <class E> requires std::is_enum_v<E> struct FieldCodec<E> {
    static void Read(E& v, const nlohmann::json& j, const FieldContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<std::underlying_type_t<E>>());
        } else if (j.is_string()) {
            auto parsed = ParseEnum<E>(j.get<std::string>());
            if (!parsed) throw FieldError("unknown name \"" + j.get<std::string>() + "\"");
            v = *parsed;
        } else {
            throw FieldError("expected a name or a number");
        }
    }
    static void Get(E v, FieldValue& out) { out.Json = EnumName(v); }
};

template <> struct FieldCodec<SceneObject*> {
    static void Read(SceneObject*& v, const nlohmann::json& j, const FieldContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) throw FieldError("expected an object name or null");
        v = ctx.FindObject(j.get<std::string>());
        if (!v) throw FieldError("no object named \"" + j.get<std::string>() + "\"");
    }
    static void Get(SceneObject* v, FieldValue& out) {
        out.Json = v ? nlohmann::json(v->Name()) : nlohmann::json();
        out.Objects.push_back(v);
    }
};

template <class T> requires std::derived_from<T, Component> struct FieldCodec<T*> {
    static void Read(T*& v, const nlohmann::json& j, const FieldContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) throw FieldError("expected an object name or null");
        SceneObject* o = ctx.FindObject(j.get<std::string>());
        if (!o) throw FieldError("no object named \"" + j.get<std::string>() + "\"");
        v = o->GetComponent<T>();
        if (!v) throw FieldError("object \"" + o->Name() + "\" has no component of the field's type");
    }
    static void Get(T* v, FieldValue& out) {
        out.Json = v ? nlohmann::json(v->Object().Name()) : nlohmann::json();
        out.Components.push_back(v);
    }
};

template <class V> struct FieldCodec<std::vector<V>> {
    static void Read(std::vector<V>& v, const nlohmann::json& j, const FieldContext& ctx) {
        if (!j.is_array()) throw FieldError("expected an array");
        std::vector<V> r(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                V item{};
                FieldCodec<V>::Read(item, j[i], ctx);
                r[i] = std::move(item);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(r);
    }
    static void Get(const std::vector<V>& v, FieldValue& out) {
        out.IsArray = true;
        out.Json = nlohmann::json::array();
        for (const auto& item : v) {
            FieldValue one;
            FieldCodec<V>::Get(item, one);
            out.Json.push_back(one.Json);
            out.Components.insert(out.Components.end(), one.Components.begin(), one.Components.end());
            out.Objects.insert(out.Objects.end(), one.Objects.begin(), one.Objects.end());
        }
    }
};

template <class V, class D> struct FieldCodec<Watched<V, D>> {
    static void Read(Watched<V, D>& v, const nlohmann::json& j, const FieldContext& ctx) {
        V value = v;
        FieldCodec<V>::Read(value, j, ctx);
        v = std::move(value);
    }
    static void Get(const Watched<V, D>& v, FieldValue& out) { FieldCodec<V>::Get(v.Get(), out); }
};

template <class T> class FieldTable {
public:
    explicit FieldTable(std::vector<FieldInfo>& fields) : _fields(fields) {}

    // A member of T (or of a base of T) read from the scene file under `name`.
    template <class V, class C> requires std::derived_from<T, C>
    void Field(std::string name, V C::*member) {
        FieldInfo info;
        info.Name = std::move(name);
        info.IsEnum = std::is_enum_v<typename UnwatchedType<V>::Type>;
        info.Read = [member](Component& c, const nlohmann::json& j, const FieldContext& ctx) {
            FieldCodec<V>::Read(static_cast<T&>(c).*member, j, ctx);
        };
        info.Get = [member](const Component& c) {
            FieldValue out;
            FieldCodec<V>::Get(static_cast<const T&>(c).*member, out);
            return out;
        };
        _fields.push_back(std::move(info));
    }

private:
    std::vector<FieldInfo>& _fields;
};

}  // namespace velmora
