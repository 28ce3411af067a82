#pragma once
// A point or a size in UI units (x right, y up; z is kept but unused by the 2-D screen).
namespace velmora {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend constexpr Vector3 operator*(float k, Vector3 a) { return a * k; }
    friend constexpr bool operator==(Vector3, Vector3) = default;
    // Component-wise product (a scale applied to a point).
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
};

}  // namespace velmora
