#pragma once

#include "services/EmailAlarm.h"

#include <QString>

#include <cstdint>
#include <functional>

// The result of one send: 0 when the server took the message, otherwise an
// error number (0x80040213 or 0x80040211 for a wrong server address or port,
// 0x80040220 for a wrong address or login), with the error's text.
struct MailResult {
  std::uint32_t number = 0;
  QString text;
  bool sent() const { return number == 0; }
};

namespace MailErrors {
constexpr std::uint32_t kCannotConnect = 0x80040213;
constexpr std::uint32_t kBadServer = 0x80040211;
constexpr std::uint32_t kLoginRefused = 0x80040220;
constexpr std::uint32_t kNoAnswer = 0x80040212;  // connected, then the server said nothing in time
constexpr std::uint32_t kOther = 0x80040000;  // plus the transport's own code
}  // namespace MailErrors

// Hands messages to the outgoing mail server without blocking the caller;
// `done` is called later on the caller's thread, once per send.
class MailTransport {
 public:
  virtual ~MailTransport() = default;
  virtual void send(const MailMessage& message, std::function<void(const MailResult&)> done) = 0;
};
