// What the fuzz targets share: a check that stops the run with a message, so
// that libFuzzer keeps the input that broke a rule.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kestrova::fuzz {

inline void Require(bool holds, const char* rule) {
    if (!holds) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

}  // namespace kestrova::fuzz
