// Counts global heap allocations so a benchmark can show that a hot path allocates nothing.
// Linked into every benchmark executable; replaces the global operator new/delete.
#pragma once

#include <cstdint>

namespace bench {

// Number of calls to the global operator new (all forms) since the process started.
std::uint64_t AllocCount();

}  // namespace bench
