#pragma once
// Small value types for positions, rotations and colours.
#include <cmath>
#include <cstdint>
#include <string>

namespace bombard::platform {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vec3&) const = default;
};

inline Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A rotation as a unit quaternion.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static Quat AboutZ(float degrees) {
    const float h = degrees * 3.14159265358979f / 360.0f;
    return {0, 0, std::sin(h), std::cos(h)};
  }
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 Rotate(const Vec3& v) const {
    // v' = q v q*, written out.
    const Vec3 u{x, y, z};
    const float s = w;
    const Vec3 c1{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const Vec3 t = c1 * 2.0f;
    const Vec3 c2{u.y * t.z - u.z * t.y, u.z * t.x - u.x * t.z, u.x * t.y - u.y * t.x};
    return v + t * s + c2;
  }
  // Angle about z in degrees, for drawing (the field only ever tilts about z).
  float DegreesZ() const { return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * 57.2957795f; }
  bool operator==(const Quat&) const = default;
};

// Spherical interpolation from a towards b by t in [0, 1] (t is clamped).
Quat Slerp(Quat a, Quat b, float t);

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color&) const = default;
  std::string Hex() const;                       // "#rrggbb"
  static bool Parse(const std::string& text, Color* out);  // "#rrggbb" or "#rrggbbaa"
  static constexpr Color White() { return {255, 255, 255, 255}; }
  static constexpr Color Black() { return {0, 0, 0, 255}; }
  static constexpr Color Red() { return {255, 0, 0, 255}; }
  static constexpr Color Grey() { return {128, 128, 128, 255}; }
};

}  // namespace bombard::platform
