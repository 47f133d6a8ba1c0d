#pragma once

#include <memory>

// One seam's holder: the interface the composition root gave, else a fresh
// default (made again after each give, so a test starts clean).
template <class Interface, class Default>
class GivenSeam {
 public:
  Interface& get() {
    if (given_) return *given_;
    if (!fallback_) fallback_ = std::make_unique<Default>();
    return *fallback_;
  }
  void set(Interface* given) {
    given_ = given;
    fallback_.reset();
  }

 private:
  Interface* given_ = nullptr;
  std::unique_ptr<Interface> fallback_;
};
