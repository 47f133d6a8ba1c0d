#include "web/HttpRequestReader.h"

#include <QList>

namespace {

// The end of the header block: after CR LF CR LF, or after LF LF from a
// client that ends its lines with LF alone; -1 while not yet received.
qsizetype headerBlockEnd(const QByteArray& b) {
  const qsizetype crlf = b.indexOf("\r\n\r\n");
  const qsizetype lf = b.indexOf("\n\n");
  if (crlf >= 0 && (lf < 0 || crlf + 2 <= lf)) return crlf + 4;
  return lf >= 0 ? lf + 2 : -1;
}

// The announced body length: 0 without the header, -1 when it is not a
// number or when two headers announce different lengths (a proxy in front
// may take the other one: the request could smuggle a second inside it).
qsizetype contentLength(QByteArrayView header) {
  const QList<QByteArray> lines = header.toByteArray().split('\n');
  qsizetype length = 0;
  bool given = false;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.left(colon).trimmed().toLower() != "content-length") continue;
    bool ok = false;
    const qlonglong n = line.mid(colon + 1).trimmed().toLongLong(&ok);
    if (!ok || n < 0 || (given && qsizetype(n) != length)) return -1;
    length = qsizetype(n);
    given = true;
  }
  return length;
}

}  // namespace

HttpRequestReader::Status HttpRequestReader::Add(const QByteArray& bytes) {
  if (status_ != Status::Incomplete) return status_;
  buffer_.append(bytes);
  status_ = examine();
  return status_;
}

HttpRequestReader::Status HttpRequestReader::examine() {
  if (headerEnd_ < 0) {
    headerEnd_ = headerBlockEnd(buffer_);
    if (headerEnd_ < 0) return buffer_.size() > kMaxHeader ? Status::HeaderTooLarge : Status::Incomplete;
    if (headerEnd_ > kMaxHeader) return Status::HeaderTooLarge;
    bodyLength_ = contentLength(QByteArrayView(buffer_).first(headerEnd_));
    if (bodyLength_ < 0) return Status::Malformed;
    if (bodyLength_ > kMaxBody) return Status::BodyTooLarge;
  }
  if (buffer_.size() < headerEnd_ + bodyLength_) return Status::Incomplete;
  buffer_.truncate(headerEnd_ + bodyLength_);
  return Status::Complete;
}
