// Determinism probe: feeds a fixed table of pseudo-random inputs (with NaN, signed zeros, infinities,
// subnormals and huge values mixed in) through the math utilities, the float wrappers and the value
// records, and prints the 64-bit FNV-1a hash of every result's bits as 16 hex digits. The inputs come
// from integer arithmetic only, so the table itself is the same everywhere; a build whose hash differs
// computes some float differently.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/base/vector3.h"
#include "physics/body_records.h"
#include "physics/math/determinacy_tool.h"
#include "physics/math/dvector3.h"
#include "physics/math/float_math.h"
#include "physics/math/math_ex.h"
#include "physics/math/vector3_ex.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Game::MatchUtils::DVector3;
using Game::MatchUtils::MathEx;
using Game::MatchUtils::Vector3Ex;
using VQPhysics::AABBBounds;
using VQPhysics::DeterminacyTool;
using VQPhysics::FloatMath;
using VQPhysics::Transform;

class Hash {
 public:
  void Bytes(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      state_ ^= (v >> (8 * i)) & 0xffu;
      state_ *= 0x100000001b3ull;
    }
  }
  // NaN payloads and signs are not part of any promised result (operand order of a commutative
  // operation may pick either NaN), so every NaN hashes alike.
  void Add(float v) { Bytes(std::isnan(v) ? 0x7fc00000u : std::bit_cast<std::uint32_t>(v)); }
  void Add(double v) {
    std::uint64_t b = std::isnan(v) ? 0x7ff8000000000000ull : std::bit_cast<std::uint64_t>(v);
    Bytes(static_cast<std::uint32_t>(b));
    Bytes(static_cast<std::uint32_t>(b >> 32));
  }
  void Add(std::int32_t v) { Bytes(static_cast<std::uint32_t>(v)); }
  void Add(bool v) { Bytes(v ? 1u : 0u); }
  void Add(Vector3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(Quaternion q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  void Add(const DVector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  std::uint64_t value() const { return state_; }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325ull;
};

// splitmix64: integer-only, so the same sequence everywhere.
class Source {
 public:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Mostly ordinary magnitudes (a 24-bit integer scaled by a power of two between 2^-30 and 2^6),
  // now and then a special value or an arbitrary bit pattern.
  float Float() {
    std::uint64_t r = Next();
    switch (r % 64) {
      case 0:
        return 0.0f;
      case 1:
        return -0.0f;
      case 2:
        return std::numeric_limits<float>::infinity();
      case 3:
        return -std::numeric_limits<float>::infinity();
      case 4:
        return std::numeric_limits<float>::quiet_NaN();
      case 5:
        return std::numeric_limits<float>::denorm_min();
      case 6:
        return std::numeric_limits<float>::max();
      case 7:
        return std::bit_cast<float>(static_cast<std::uint32_t>(r >> 32));
      case 8:
        return 1e-5f;
      case 9:
        return 1.0f;
      default:
        break;
    }
    auto mantissa = static_cast<std::int32_t>((r >> 8) & 0xffffffu);
    if ((r >> 40) & 1u) mantissa = -mantissa;
    int exponent = static_cast<int>((r >> 41) % 37) - 30;
    return std::ldexp(static_cast<float>(mantissa), exponent - 23);
  }
  Vector3 Vec() {
    float x = Float();
    float y = Float();
    float z = Float();
    return {x, y, z};
  }
  Quaternion Quat() {
    float x = Float();
    float y = Float();
    float z = Float();
    float w = Float();
    return {x, y, z, w};
  }

 private:
  std::uint64_t state_ = 0x5eed5eed5eed5eedull;
};

void ProbeScalars(Source& in, Hash& h) {
  float a = in.Float(), b = in.Float(), c = in.Float(), d = in.Float(), e = in.Float();
  h.Add(MathEx::MapFromRangeToRange(a, b, c, d, e));
  h.Add(MathEx::SubstractAngle(a * 360.0f, b * 360.0f));
  h.Add(MathEx::FloorToInt(static_cast<double>(a) * 1e3));
  h.Add(MathEx::AbsMin(a, b));
  h.Add(MathEx::AbsMin(a, b, c));
  h.Add(MathEx::Min(a, b));
  h.Add(MathEx::Max(a, b));
  h.Add(MathEx::Min(a, b, c));
  h.Add(MathEx::Max(a, b, c));
  h.Add(MathEx::CatmullRomLerp(a, b, c, d, e));
  h.Add(MathEx::CatmullRomLerpDerivative(a, b, c, d, e));
  h.Add(MathEx::CatmullRomInverseLerp(a, b, c, d, e, 0.5f));
  h.Add(MathEx::SignZeroPositive(a));
  h.Add(MathEx::SignWithZero(a));
  h.Add(MathEx::Hermite(a));
  h.Add(MathEx::PingPong(a));
  const float values[] = {a, b, c, d, e};
  h.Add(MathEx::Avg(values));
  MathEx::NullPoints roots = MathEx::FindParabolaNullPoints(a, b, c);
  h.Add(roots.nullPts.Count());
  for (float r : roots.nullPts) h.Add(r);
  h.Add(roots.Min());
  h.Add(roots.Max());
  h.Add(roots.onlyPositive().nullPts.Count());
  h.Add(DeterminacyTool::GetFixedFloat(a));
  h.Add(DeterminacyTool::GetFixedFloat(a * 1e-3f));
  h.Add(FloatMath::Sin(a));
  h.Add(FloatMath::Cos(a));
  h.Add(FloatMath::Pow(2.7182817f, b));
  h.Add(FloatMath::Pow(a, b));
  h.Add(FloatMath::Sqrt(a));
  MathEx::Range range;
  range.min = a;
  range.max = b;
  h.Add(range.avg());
  h.Add(range.Lerp(c));
  h.Add(range.InverseLerp(c));
  h.Add(range.Random());
  auto ia = static_cast<std::int64_t>(in.Next());
  auto ib = static_cast<std::int64_t>(in.Next());
  auto it = static_cast<std::int64_t>(in.Next());
  h.Add(MathEx::InverseLerp(ia < ib ? ia : ib, ia < ib ? ib : ia, it));
}

void ProbeVectors(Source& in, Hash& h) {
  Vector3 a = in.Vec(), b = in.Vec(), c = in.Vec(), d = in.Vec();
  float t = in.Float();
  h.Add(Vector3Ex::IsNaN(a));
  h.Add(Vector3Ex::IsZero(a));
  h.Add(Vector3Ex::Abs(a));
  h.Add(Vector3Ex::Sign(a));
  h.Add(Vector3Ex::Min(a, b));
  h.Add(Vector3Ex::Max(a, b));
  h.Add(Vector3Ex::AbsMin(a, b));
  h.Add(Vector3Ex::OnGroundOrthogonal(a));
  h.Add(Vector3Ex::CatmullRomLerp(a, b, c, d, t));
  h.Add(Vector3Ex::RotateBasedOnFwd(a, b));
  h.Add(Vector3Ex::Mirror(a));
  h.Add(Vector3Ex::OnGround(a, t));
  h.Add(Vector3Ex::HorizontalDistance(a, b));
  h.Add(Vector3Ex::LerpNotClamped(a, b, t));
  h.Add(Vector3Ex::LeftHandCross(a, b));
  h.Add(Vector3Ex::GetReverseHandedVector(a));
  h.Add(Vector3Ex::IsRight(a, b, c, d));
  h.Add(Vector3Ex::PointToLineDistance(a, b, c));
  h.Add(a.normalized());
  h.Add(Vector3::Dot(a, b));

  DVector3 da(a), db(b);
  h.Add(da.magnitude());
  h.Add(da.normalized());
  h.Add(da.toVector3());
  h.Add((da + db) * 0.5);
  h.Add(da / static_cast<double>(t));
  h.Add(-da);
  h.Add(da.onGroundOrthogonal());
}

void ProbeRecords(Source& in, Hash& h) {
  Transform ta{in.Vec(), in.Quat()};  // braced initialisers are evaluated in order
  Transform tb{in.Vec(), in.Quat()};
  float t = in.Float();
  Transform lerp = Transform::Lerp(ta, tb, t);
  h.Add(lerp.position);
  h.Add(lerp.rotation);
  h.Add(ta.TransformLocalToWorld(tb.position));
  AABBBounds line(ta.position, tb.position);
  AABBBounds swept(ta.position, tb.position, t);
  h.Add(swept.bottomLeftBound.x);
  h.Add(swept.bottomLeftBound.y);
  h.Add(swept.topRightBound.x);
  h.Add(swept.topRightBound.y);
  h.Add(AABBBounds::CanCollide(line, swept));
  // One draw per statement: the order in which function arguments are evaluated is unspecified.
  Vector3 otherStart = in.Vec();
  Vector3 otherEnd = in.Vec();
  float otherRadius = in.Float();
  AABBBounds other(otherStart, otherEnd, otherRadius);
  h.Add(AABBBounds::CanCollide(swept, other));
  h.Add(AABBBounds::CanCollideY(swept, other));
}

}  // namespace

int main() {
  Source in;
  Hash h;
  engine::Random::InitState(2024);
  for (int row = 0; row < 4096; ++row) {
    ProbeScalars(in, h);
    ProbeVectors(in, h);
    ProbeRecords(in, h);
  }
  std::printf("%016llx\n", static_cast<unsigned long long>(h.value()));
  return 0;
}
