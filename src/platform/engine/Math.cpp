/*
 * Blends rotations along the shorter arc and converts colours to and from hex text.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cstdio>

namespace bombard::platform {

Quat Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa, wb;
  // Nearly equal rotations make sin(theta) approach zero, so plain linear weights replace the
  // division.
  if (dot > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quat q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
  // Linear weights leave the blend slightly shorter than 1, so it is scaled back to a unit
  // quaternion.
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

std::string Color::Hex() const {
  // Seven characters and the terminator; alpha is not written.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

bool Color::Parse(const std::string& text, Color* out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 255 and stays so for the seven-character form, which fills just the first
  // three.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[1 + i * 2 + k];
      // The first digit moves to the high half: "8f" gives 8, then 128 + 15 = 143.
      byte <<= 4;
      if (c >= '0' && c <= '9') byte |= c - '0';
      else if (c >= 'a' && c <= 'f') byte |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') byte |= c - 'A' + 10;
      else return false;
    }
    v[i] = byte;
  }
  *out = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
  return true;
}

}  // namespace bombard::platform
