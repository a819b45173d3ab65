/*
 * Small value types for positions, colours and rectangles, with arithmetic that returns new values
 * and leaves the operands alone. Equality compares the floats exactly, so results of arithmetic
 * may differ by rounding.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vector2&, const Vector2&) = default;
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  static Vector3 One() { return {1, 1, 1}; }
};

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static Color White() { return {1, 1, 1, 1}; }
  static Color Black() { return {0, 0, 0, 1}; }
  // Maps 0..255 channels to 0..1 without clamping: Rgba(255, 0, 51) gives 1, 0, 0.2 and alpha 1.
  static Color Rgba(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
};

// Axis-aligned rectangle: x, y is the minimum corner.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  // The minimum edges are inside, the maximum ones outside, so rectangles side by side never share
  // a point: x = 10 with width 5 takes 10 but not 15.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine
