#pragma once

// The one implementation of an interface a subsystem was given by the
// composition root (or a test), else its unlinked default.
template <class Interface, class Unlinked>
class Given {
 public:
  Interface& operator()() { return given_ ? *given_ : unlinked_; }
  // nullptr puts back the unlinked default.
  void set(Interface* given) { given_ = given; }

 private:
  Unlinked unlinked_;
  Interface* given_ = nullptr;
};
