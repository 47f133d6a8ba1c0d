/*
 * Checks the two stages that turn received bytes into a request. HttpRequestReader gathers pieces
 * until header and body are whole, or refuses them. WebRequest::Parse then splits the text into
 * method, target and key-value pairs. The stages are tested apart: the parser gets complete
 * strings, the reader raw pieces, and each reader serves one request because it keeps its state
 * between calls to Add.
 */
#include "web/HttpRequestReader.h"
#include "web/WebRequest.h"

#include <gtest/gtest.h>

namespace {

using WebRequest::Method;

// The expected target is in upper case and without its leading slash. pairs is only a count; keys
// and values are compared in a separate test.
struct ParseCase {
  const char* text;
  Method method;
  const char* target;
  bool respond;
  int pairs;
};

class RequestParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RequestParsing, MethodTargetAndPairs) {
  const ParseCase& c = GetParam();
  const WebRequest::Request r = WebRequest::Parse(QString::fromLatin1(c.text));
  EXPECT_EQ(r.method, c.method);
  EXPECT_EQ(r.target.toStdString(), c.target);
  EXPECT_EQ(r.respond, c.respond);
  EXPECT_EQ(int(r.pairs.size()), c.pairs);
}

// The rows fix the less obvious rules. A colon ends the target, so /a:b gives A. A GET keeps its
// query in the target but yields no pairs. A request line without the HTTP version gets no
// response, while an unknown method such as HEAD is still answered, with an empty target.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestParsing,
    ::testing::Values(ParseCase{"GET /spots HTTP/1.1\r\n\r\n", Method::Get, "SPOTS", true, 0},
                      ParseCase{"get /SmallSpots HTTP/1.1\r\n\r\n", Method::Get, "SMALLSPOTS", true, 0},
                      ParseCase{"GET / HTTP/1.1\r\n\r\n", Method::Get, "", true, 0},
                      ParseCase{"GET /SPOTS?X=1 HTTP/1.1\r\n\r\n", Method::Get, "SPOTS?X=1", true, 0},
                      ParseCase{"GET /a:b HTTP/1.1\r\n\r\n", Method::Get, "A", true, 0},
                      ParseCase{"GET /SPOTS\r\n\r\n", Method::Get, "", false, 0},
                      ParseCase{"POST /SpotFilter?button=bandall HTTP/1.1\r\n\r\n", Method::Post, "SPOTFILTER?BUTTON=BANDALL", true, 1},
                      ParseCase{"POST /SpotFilter?band=20m&checked=false HTTP/1.1\r\n\r\n", Method::Post,
                                "SPOTFILTER?BAND=20M&CHECKED=FALSE", true, 2},
                      // A final key without "=" does not count; an "&" inside a key is part of it.
                      ParseCase{"POST /SpotFilter?a=1&b HTTP/1.1\r\n\r\n", Method::Post, "SPOTFILTER?A=1&B", true, 1},
                      ParseCase{"POST /SpotFilter?a&b=1 HTTP/1.1\r\n\r\n", Method::Post, "SPOTFILTER?A&B=1", true, 1},
                      ParseCase{"POST /SpotFilter HTTP/1.1\r\n\r\n", Method::Post, "SPOTFILTER", true, 0},
                      ParseCase{"SEARCH / HTTP/1.1\r\n\r\n", Method::Search, "", true, 0},
                      ParseCase{"HEAD /spots HTTP/1.1\r\n\r\n", Method::Other, "", true, 0}));

TEST(RequestParsingDetail, PairsAreTakenAsTheyStandAndASeventeenthIsRefused) {
  // The first equals sign divides key from value, so the second stays in the value. The escape %20
  // is not decoded, but letters are put in upper case.
  const WebRequest::Request text = WebRequest::Parse(QStringLiteral("POST /SpotFilter?text=ab%20c=d HTTP/1.1\r\n\r\n"));
  ASSERT_EQ(text.pairs.size(), 1u);
  EXPECT_EQ(text.path, QStringLiteral("SPOTFILTER"));
  EXPECT_EQ(text.pairs[0].key, QStringLiteral("TEXT"));
  EXPECT_EQ(text.pairs[0].value, QStringLiteral("AB%20C=D"));

  QString sixteen = QStringLiteral("POST /SpotFilter?");
  for (int i = 0; i < 16; ++i) sixteen += QStringLiteral("k%1=v&").arg(i);
  // The loop leaves a trailing ampersand. Chopping it gives exactly 16 pairs, k0 to k15, which is
  // allowed; keeping it lets k16 join as the seventeenth.
  EXPECT_FALSE(WebRequest::Parse(sixteen.chopped(1) + QStringLiteral(" HTTP/1.1\r\n\r\n")).tooManyPairs);
  EXPECT_TRUE(WebRequest::Parse(sixteen + QStringLiteral("k16=v HTTP/1.1\r\n\r\n")).tooManyPairs);

  const WebRequest::Request noBlank = WebRequest::Parse(QStringLiteral("POST/SpotFilter?a=1"));
  EXPECT_FALSE(noBlank.hasTarget);
  EXPECT_TRUE(noBlank.pairs.empty());
}

TEST(HttpRequestReaderTest, ARequestInPiecesIsWholeOnceItsHeaderAndBodyHaveCome) {
  HttpRequestReader r;
  EXPECT_EQ(r.Add("GET /SPO"), HttpRequestReader::Status::Incomplete);
  EXPECT_EQ(r.Add("TS HTTP/1.1\r\nHost: x\r\n"), HttpRequestReader::Status::Incomplete);
  EXPECT_EQ(r.Add("\r\n"), HttpRequestReader::Status::Complete);
  EXPECT_EQ(r.Request(), QByteArray("GET /SPOTS HTTP/1.1\r\nHost: x\r\n\r\n"));

  HttpRequestReader body;
  // The length of 5 counts body bytes only. Two come with the header and three with the next
  // piece, and EXTRA is left out of the request.
  EXPECT_EQ(body.Add("POST /x HTTP/1.1\r\ncontent-length: 5\r\n\r\nab"), HttpRequestReader::Status::Incomplete);
  EXPECT_EQ(body.Add("cdeEXTRA"), HttpRequestReader::Status::Complete);
  EXPECT_TRUE(body.Request().endsWith("\r\n\r\nabcde"));

  HttpRequestReader bare;
  EXPECT_EQ(bare.Add("GET /SPOTS HTTP/1.0\n\n"), HttpRequestReader::Status::Complete);
}

TEST(HttpRequestReaderTest, LimitsAndBadLengthsAreRefused) {
  HttpRequestReader header;
  // The five bytes before the filler push the header over the limit, so it is refused without
  // waiting for the blank line.
  EXPECT_EQ(header.Add("GET /" + QByteArray(HttpRequestReader::kMaxHeader, 'a')), HttpRequestReader::Status::HeaderTooLarge);
  EXPECT_EQ(header.Add("\r\n\r\n"), HttpRequestReader::Status::HeaderTooLarge);  // stays refused

  HttpRequestReader body;
  EXPECT_EQ(body.Add("POST /x HTTP/1.1\r\nContent-Length: 70000\r\n\r\n"), HttpRequestReader::Status::BodyTooLarge);

  // Two lengths that differ could hide a second request from a proxy in front; the same one twice is harmless.
  const struct {
    // This text lands after the field name, so an embedded CR LF adds a second length line. One
    // bad or differing value spoils the request, whichever comes first.
    const char* lengths;
    HttpRequestReader::Status status;
  } cases[] = {{"abc", HttpRequestReader::Status::Malformed},
               {"-1", HttpRequestReader::Status::Malformed},
               {"1e3", HttpRequestReader::Status::Malformed},
               {"2\r\nContent-Length: 40", HttpRequestReader::Status::Malformed},
               {"40\r\ncontent-length: 2", HttpRequestReader::Status::Malformed},
               {"2\r\nContent-Length: x", HttpRequestReader::Status::Malformed},
               {"2\r\nContent-Length: 2", HttpRequestReader::Status::Complete}};
  for (const auto& c : cases) {
    HttpRequestReader r;
    // The body is two bytes long, so a length of 2 is complete at once.
    EXPECT_EQ(r.Add(QByteArray("POST /x HTTP/1.1\r\nContent-Length: ") + c.lengths + "\r\n\r\nab"), c.status) << c.lengths;
  }
}

}  // namespace
