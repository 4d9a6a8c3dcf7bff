// A cushion segment between two points of the body's local frame. With usesNormal it is one-sided:
// a ball moving along the normal (a world direction, never rotated) passes through it. It has no
// spin inertia and does not move during a step, so its box ignores the predicted transform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "physics/shape.h"

namespace VQPhysics {

class LineShape : public Shape {
 public:
  engine::Vector3 normal{};
  engine::Vector3 point1{};
  engine::Vector3 point2{};
  bool usesNormal = false;

  AABBBounds GetBounds(const Transform& currentTransform, const Transform& /*nextTransform*/) const override {
    return Bounds(currentTransform);
  }
  // What GetBounds gives, for a caller that knows the shape is exactly a segment: the kept box is
  // looked up inline and only a changed placement or point is boxed in a call.
  AABBBounds Bounds(const Transform& currentTransform) const {
    if (lastBoundsValid_ && SameBoundsInputs(currentTransform)) return lastBounds_;
    return BoundsOfChangedInputs(currentTransform);
  }
  std::string StatsToString() const override;

 private:
  // The last box GetBounds made and what it was made from, bit for bit. The broad phase boxes every
  // cushion in every pass and a cushion normally never moves, so its two rotated points are
  // computed once; any change of placement or points computes them again.
  struct BoundsInputs {
    Transform placement{};
    engine::Vector3 point1{};
    engine::Vector3 point2{};
  };
  mutable bool lastBoundsValid_ = false;
  mutable BoundsInputs lastBoundsInputs_{};
  mutable AABBBounds lastBounds_{};

  AABBBounds BoundsOfChangedInputs(const Transform& currentTransform) const;

  // The placement and the points equal the kept ones bit for bit.
  bool SameBoundsInputs(const Transform& currentTransform) const {
#if defined(__SSE2__)
    // Four 16-byte blocks compared byte by byte: the placement at 0 and at 12 (the two overlap),
    // the 16 bytes from point1 and the 16 bytes that end with point2. Each point block is compared
    // with the bytes at the same places around the kept point, so whatever the second one reads
    // beside its point, every byte of both points is compared: a match is a match of all 13 floats.
    static_assert(sizeof(Transform) == 7 * sizeof(float), "seven packed floats");
    static_assert(sizeof(engine::Vector3) == 3 * sizeof(float), "three packed floats");
    constexpr std::ptrdiff_t kBlock = 16;
    constexpr std::ptrdiff_t kPoint = static_cast<std::ptrdiff_t>(sizeof(engine::Vector3));
    const auto load = [](const void* p, std::ptrdiff_t offset) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const unsigned char*>(p) + offset));
    };
    const __m128i placement =
        _mm_and_si128(_mm_cmpeq_epi8(load(&currentTransform, 0), load(&lastBoundsInputs_.placement, 0)),
                      _mm_cmpeq_epi8(load(&currentTransform, 12), load(&lastBoundsInputs_.placement, 12)));
    const __m128i points = _mm_and_si128(
        _mm_cmpeq_epi8(load(&point1, 0), load(&lastBoundsInputs_.point1, 0)),
        _mm_cmpeq_epi8(load(&point2, kPoint - kBlock), load(&lastBoundsInputs_.point2, kPoint - kBlock)));
    return _mm_movemask_epi8(_mm_and_si128(placement, points)) == 0xffff;
#else
    return SameBits(currentTransform, lastBoundsInputs_.placement) &&
           SameBits(point1, lastBoundsInputs_.point1) && SameBits(point2, lastBoundsInputs_.point2);
#endif
  }

  // Equal bit for bit (so a NaN matches the same NaN and -0 does not match 0), compared a 64-bit
  // word at a time; the records are packed floats without padding.
  template <typename Record>
  static bool SameBits(const Record& a, const Record& b) {
    static_assert(sizeof(Record) % sizeof(std::uint32_t) == 0, "a record of whole floats");
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    std::uint64_t differ = 0;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= sizeof(Record); i += sizeof(std::uint64_t)) {
      std::uint64_t wa;
      std::uint64_t wb;
      std::memcpy(&wa, pa + i, sizeof wa);
      std::memcpy(&wb, pb + i, sizeof wb);
      differ |= wa ^ wb;
    }
    if (i < sizeof(Record)) {
      std::uint32_t wa;
      std::uint32_t wb;
      std::memcpy(&wa, pa + i, sizeof wa);
      std::memcpy(&wb, pb + i, sizeof wb);
      differ |= wa ^ wb;
    }
    return differ == 0;
  }
};

}  // namespace VQPhysics
