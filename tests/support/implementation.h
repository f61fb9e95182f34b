// One implementation of a service under a contract test, with its name, which
// a failing case prints as its parameter ("Fake", "Win32").
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace kestrova::testing_support {

template <typename Service>
struct Implementation {
    std::string name;
    std::function<std::unique_ptr<Service>()> make;
};

template <typename Service>
void PrintTo(const Implementation<Service>& implementation, std::ostream* out) {
    *out << implementation.name;
}

}  // namespace kestrova::testing_support
