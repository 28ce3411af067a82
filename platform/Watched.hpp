#pragma once
// A field that what is drawn depends on (a label's text, an object's position, a tint...).
// Writing it a value unlike the one it holds counts one change in DrawnChanges::Count, so a
// window can tell that nothing drawn changed since its last frame without walking the scene.
// Writing the value it already holds counts nothing, nor does a new value that draws the same
// as the old one by `Drawn` (a bar's fill of 1.5 and of 1.7 both draw a full bar). Reads are
// plain and give the value written; a member of the value is read through ->
// (o.LocalPosition->x), and a new value is written whole.
#include <concepts>
#include <cstdint>
#include <ostream>
#include <type_traits>
#include <utility>

namespace velmora {

struct DrawnChanges {
    // Every change of a watched field so far (scene objects live on the game's thread only).
    static inline uint64_t Count = 0;
};

// What the drawing makes of a value: the value itself.
struct DrawnAsIs {
    template <class V> const V& operator()(const V& value) const { return value; }
};

template <class T, class Drawn = DrawnAsIs> class Watched {
public:
    Watched() = default;
    Watched(const T& value) : _value(value) {}  // NOLINT: a member initialiser reads as the plain field's
    Watched(T&& value) : _value(std::move(value)) {}  // NOLINT
    Watched(const Watched&) = default;

    Watched& operator=(const Watched& other) { return *this = other._value; }
    Watched& operator=(const T& value) {
        Store(value);
        return *this;
    }
    // Anything T can be compared with and assigned from (a text from a literal, a float from
    // an int), without making a T first.
    template <class U>
        requires(!std::same_as<std::remove_cvref_t<U>, Watched> && !std::same_as<std::remove_cvref_t<U>, T> &&
                 requires(T& t, U&& u) {
                     t == u;
                     t = std::forward<U>(u);
                 })
    Watched& operator=(U&& value) {
        Store(std::forward<U>(value));
        return *this;
    }
    Watched& operator=(T&& value) {
        Store(std::move(value));
        return *this;
    }
    template <class U> Watched& operator+=(const U& d) { return *this = _value + d; }
    template <class U> Watched& operator-=(const U& d) { return *this = _value - d; }
    template <class U> Watched& operator*=(const U& d) { return *this = _value * d; }

    // One member of the value written, the rest kept: o.LocalPosition.Set(&Vector3::y, 10).
    template <class M, class U, class C = T>
        requires std::is_class_v<C>
    Watched& Set(M C::*member, U&& value) {
        T copy = _value;
        copy.*member = std::forward<U>(value);
        return *this = std::move(copy);
    }

    operator const T&() const { return _value; }  // NOLINT: read as the plain value
    const T& Get() const { return _value; }
    const T* operator->() const { return &_value; }

    friend bool operator==(const Watched& a, const Watched& b) { return a._value == b._value; }
    template <class U>
        requires(!std::same_as<std::remove_cvref_t<U>, Watched> && requires(const T& t, const U& u) { t == u; })
    friend bool operator==(const Watched& a, const U& b) {
        return a._value == b;
    }
    template <class S>
        requires requires(S& s, const T& v) { s << v; }
    friend S& operator<<(S& s, const Watched& w) {
        s << w._value;
        return s;
    }

private:
    template <class U> void Store(U&& value) {
        if (_value == value) return;
        if constexpr (std::is_same_v<Drawn, DrawnAsIs>) {
            _value = std::forward<U>(value);
            ++DrawnChanges::Count;
        } else {
            T next(std::forward<U>(value));
            const bool shows = !(Drawn{}(_value) == Drawn{}(next));
            _value = std::move(next);
            if (shows) ++DrawnChanges::Count;
        }
    }

    T _value{};
};

// The plain type of a field, watched or not.
template <class V> struct UnwatchedType {
    using Type = V;
};
template <class V, class D> struct UnwatchedType<Watched<V, D>> {
    using Type = V;
};

}  // namespace velmora
