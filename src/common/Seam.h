#pragma once

#include <QStringList>

#include <functional>
#include <memory>

// One neighbour a subsystem asks through an interface of its own, given by
// the composition root, or by a test. Every seam is listed under its name
// while it exists, so the program's start-up can name each one left ungiven
// and stop there (Seams::Ungiven); asking an ungiven seam ends the program
// with its name. No seam has a default in the program: a test binary names
// its stand-ins (tests/support) with Seam<Interface>::StandIn.
class SeamBase {
 public:
  explicit SeamBase(const char* name);
  virtual ~SeamBase();
  SeamBase(const SeamBase&) = delete;
  SeamBase& operator=(const SeamBase&) = delete;

  const char* name() const { return name_; }
  virtual bool given() const = 0;

 protected:
  [[noreturn]] void missing() const;

 private:
  const char* name_;
};

template <class Interface>
class Seam : public SeamBase {
 public:
  using SeamBase::SeamBase;
  using Make = std::function<std::unique_ptr<Interface>()>;

  Interface& operator()() const {
    if (given_) return *given_;
    if (!standIn_ && StandIn()) standIn_ = StandIn()();
    if (!standIn_) missing();
    return *standIn_;
  }
  // nullptr takes the given one back; a test binary's stand-in is made afresh.
  void set(Interface* given) {
    given_ = given;
    standIn_.reset();
  }
  bool given() const override { return given_ != nullptr; }
  Interface* operator->() const { return &(*this)(); }

  // What a test binary answers with while its test gives no fake; never set in the programs.
  static Make& StandIn() {
    static Make make;
    return make;
  }

 private:
  Interface* given_ = nullptr;
  mutable std::unique_ptr<Interface> standIn_;
};

namespace Seams {

// The names of the seams that exist and are not given, in the order they were made.
QStringList Ungiven();

}  // namespace Seams
