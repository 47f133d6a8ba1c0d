#include "platform/AnsiCodec.h"

#include <QStringDecoder>

namespace {

// 0x80..0x9F; 0 marks the unassigned bytes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

namespace AnsiCodec {

QString FromAnsi(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b <= 0x9F) {
      const char16_t u = kHigh[b - 0x80];
      out.append(QChar(u ? u : char16_t(0xFFFD)));
    } else {
      out.append(QChar(char16_t(b)));
    }
  }
  return out;
}

QString FromUtf8OrAnsi(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(bytes);
  return utf8.hasError() ? FromAnsi(bytes) : text;
}

int AnsiCode(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  // The narrow and figure no-break spaces some locales group digits with
  // stay a no-break space, so "14 025,0" is still a number where it is read.
  if (u == 0x202F || u == 0x2007) return 0xA0;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u && u != 0) return 0x80 + i;
  return -1;
}

QByteArray ToAnsi(QStringView text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const int code = AnsiCode(c);
    out.append(code < 0 ? '?' : static_cast<char>(code));
  }
  return out;
}

}  // namespace AnsiCodec
