#pragma once

#include <QString>

#include <vector>

// One browser request read into its parts, as the web server acts on it. The
// method is told by the first characters of the text, upper-cased. Paths and
// targets are upper-cased and cut before a ":"; a POST's query is read into
// key/value pairs exactly as they stand (no percent-decoding).
namespace WebRequest {

enum class Method { Get, Post, Search, Other };

struct Pair {
  QString key, value;
};

struct Request {
  Method method = Method::Other;
  // GET: the path after the leading "/". POST: the target without its leading "/", query included.
  QString target;
  // POST: the target's path before "?", and the pairs of its query that count.
  QString path;
  std::vector<Pair> pairs;
  bool hasTarget = false;  // POST: a blank followed the target
  bool respond = true;     // GET: false when no blank follows the path
  bool tooManyPairs = false;  // POST: the query has a 17th pair; the request is not handled
};

constexpr int kMaxPairs = 16;

Request Parse(const QString& text);

}  // namespace WebRequest
