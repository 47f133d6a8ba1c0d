#pragma once

#include <QByteArray>

// Collects the bytes of one HTTP request as they arrive on a connection: the
// request is whole once its header block has ended (a blank line) and the body
// that Content-Length announces has come. Bounded: a header block or a body
// above its limit is refused, so a client cannot make the server hold more.
class HttpRequestReader {
 public:
  enum class Status {
    Incomplete,      // more bytes are needed
    Complete,        // Request() holds the whole request
    Malformed,       // answer 400: a Content-Length that is not a number, or two that differ
    HeaderTooLarge,  // answer 431
    BodyTooLarge,    // answer 413
  };

  static constexpr qsizetype kMaxHeader = 16 * 1024;
  static constexpr qsizetype kMaxBody = 64 * 1024;

  // Adds what arrived; once a status other than Incomplete is given, it stays.
  Status Add(const QByteArray& bytes);
  Status status() const { return status_; }
  // The request's header block and body as received.
  const QByteArray& Request() const { return buffer_; }

 private:
  Status examine();

  QByteArray buffer_;
  qsizetype headerEnd_ = -1;  // where the body starts, once known
  qsizetype bodyLength_ = 0;
  Status status_ = Status::Incomplete;
};
