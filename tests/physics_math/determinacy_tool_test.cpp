// Rounding to 6 decimals: exact float ties go to the even neighbour; floats whose decimal text looks
// like a tie but whose binary value lies to one side round to that side.
#include "physics/math/determinacy_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/physics_math/float_bits.h"

namespace {

using physics_math_test::kInf;
using physics_math_test::kNaN;
using physics_math_test::SameFloat;
using VQPhysics::DeterminacyTool;

struct Case {
  const char* what;
  float in;
  float out;
};

TEST(DeterminacyToolTest, RoundsToSixDecimalsWithTiesToEven) {
  const std::vector<Case> cases = {
      // 2^-7 * 1e6 = 7812.5 exactly: the even 7812.
      {"tie down to even", 0.0078125f, 0x1.fff79cp-8f},  // the float nearest 0.007812
      {"negative tie", -0.0078125f, -0x1.fff79cp-8f},
      // 3 * 2^-7 * 1e6 = 23437.5 exactly: the even 23438.
      {"tie up to even", 0.0234375f, 0x1.800218p-6f},  // nearest 0.023438
      {"tie 0.5078125", 0.5078125f, 0.507812f},
      // The float nearest 0.2345675 is 0.2345674932...: below the half, odd last digit kept.
      {"near tie below, odd", 0.2345675f, 0x1.e064aap-3f},    // nearest 0.234567
      {"near tie below, odd 2", 0.6543215f, 0x1.4f032ap-1f},  // nearest 0.654321
      // The float nearest 0.1234565 is 0.12345650047...: above the half, rounds up past the even 6.
      {"near tie above, even", 0.1234565f, 0x1.f9ae0cp-4f},     // nearest 0.123457
      {"near tie above, even 2", 0.0000045f, 0x1.4f8b58p-18f},  // nearest 0.000005
      {"just below a half", 5e-7f, 0.0f},
      {"below a millionth, negative", -1e-7f, -0.0f},
      {"1.0000005 is 1.00000047...", 1.0000005f, 1.0f},
      {"no change", 0.1f, 0.1f},
      {"seven digits", 123.4567891f, 0x1.edd3cp+6f},  // 123.456787
      {"large", 3e38f, 3e38f},
      {"negative zero", -0.0f, -0.0f},
      {"infinity", kInf, kInf},
      {"minus infinity", -kInf, -kInf},
      {"NaN", kNaN, kNaN},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameFloat(c.out, DeterminacyTool::GetFixedFloat(c.in))) << c.what;
}

}  // namespace
