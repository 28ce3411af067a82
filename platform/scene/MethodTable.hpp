#pragma once
// The methods of a component type callable by name (a button's listener method), listed once in
// the type's static BindMethods(MethodTable<T>&):
//     void Engine::BindMethods(MethodTable<Engine>& m) {
//         m.Bind("Thief", &Engine::Thief);      // no argument
//         m.Bind("Buy", &Engine::Buy);          // void Buy(Data): the argument is parsed by name
//         m.Bind("Show", [](TweenPanel& p) { p.Show(); });  // an overloaded method: a lambda
//     }
// A method takes no argument, one string (std::string, const std::string&, std::string_view),
// or one enum registered with EnumNames; its result, if any, is dropped.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/ComponentType.hpp"
#include "platform/scene/EnumNames.hpp"

namespace velmora {

template <class A> concept MessageArgument =
    std::is_same_v<std::remove_cvref_t<A>, std::string> || std::is_same_v<std::remove_cvref_t<A>, std::string_view> ||
    std::is_enum_v<std::remove_cvref_t<A>>;

template <class T> class MethodTable {
public:
    explicit MethodTable(std::vector<MethodInfo>& methods) : _methods(methods) {}

    template <class R, class C> requires std::derived_from<T, C>
    void Bind(std::string name, R (C::*method)()) {
        Add(std::move(name), false, [method](Component& c, const std::optional<std::string>&) {
            (static_cast<T&>(c).*method)();
            return true;
        });
    }

    template <class R, class C> requires std::derived_from<T, C>
    void Bind(std::string name, R (C::*method)() const) {
        Add(std::move(name), false, [method](Component& c, const std::optional<std::string>&) {
            (static_cast<const T&>(c).*method)();
            return true;
        });
    }

    template <class R, class C, class A> requires(std::derived_from<T, C> && MessageArgument<A>)
    void Bind(std::string name, R (C::*method)(A)) {
        Add(std::move(name), true, [method](Component& c, const std::optional<std::string>& arg) {
            using Arg = std::remove_cvref_t<A>;
            if (!arg) return false;
            if constexpr (std::is_enum_v<Arg>) {
                auto value = ParseEnum<Arg>(*arg);
                if (!value) return false;
                (static_cast<T&>(c).*method)(*value);
            } else {
                (static_cast<T&>(c).*method)(Arg(*arg));
            }
            return true;
        });
    }

    // A callable taking T& (no argument) or T& and a const std::string& (one argument).
    template <class F> requires(!std::is_member_function_pointer_v<F> &&
                                (std::invocable<F, T&> || std::invocable<F, T&, const std::string&>))
    void Bind(std::string name, F f) {
        if constexpr (std::invocable<F, T&>) {
            Add(std::move(name), false, [f](Component& c, const std::optional<std::string>&) {
                f(static_cast<T&>(c));
                return true;
            });
        } else {
            Add(std::move(name), true, [f](Component& c, const std::optional<std::string>& arg) {
                if (!arg) return false;
                f(static_cast<T&>(c), *arg);
                return true;
            });
        }
    }

private:
    template <class Fn> void Add(std::string name, bool takesArgument, Fn fn) {
        _methods.push_back(MethodInfo{std::move(name), takesArgument, std::move(fn)});
    }
    std::vector<MethodInfo>& _methods;
};

}  // namespace velmora
