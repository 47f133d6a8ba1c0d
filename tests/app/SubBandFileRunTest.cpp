// The sub-band file as the start-up loads it: what the operator is told, or
// the log says while debugging, about each line it repairs or refuses.
#include "ProgramRun.h"

namespace {

class SubBandFileRunTest : public ProgramRun {
 protected:
  // The file named by the setting, holding these lines.
  QString bandFile(const QByteArray& lines) {
    const QString path = homeFile(QStringLiteral("Bands.txt"), lines);
    setting("General", "SubBandPathname", path);
    return path;
  }
};

}  // namespace

// Each message ends with the line it is about (and the comma the loader added), nothing after it.
TEST_F(SubBandFileRunTest, EachMessageEndsAtTheEntry) {
  const struct Case {
    const char* lines;
    const char* told;
  } cases[] = {
      {"1800,2000,CW,160M\r\n1990,2100,CW,160M\r\n",
       " specifies a lower-bound frequency 1990 that is lower than the previous sub-band's upper-bound frequency 2000"
       " - setting the lower-bound frequency for this sub-band to  2001, entry = 1990,2100,CW,160M,"},
      {"3600,3500,CW,80M\r\n",
       " specifies an upper-bound frequency 3500 that is lower than the lower-bound frequency 3600"
       " - setting the upper-bound frequency for this sub-band to  3601, entry = 3600,3500,CW,80M,"},
      {"1800,2000,CW,160M\r\n3500,4000,CW\r\n", " is improperly formatted: expected comma not found, entry = 3500,4000,CW,"},
      {"1800,2000,CW,160M\r\nx,4000,CW,80M\r\n", " is improperly formatted; x is not a valid lower-bound frequency, entry = x,4000,CW,80M,"},
      {"1800,2000,CW,160M\r\n3500,4k,CW,80M\r\n",
       " is improperly formatted; 4k is not a valid upper-bound frequency, entry = 3500,4k,CW,80M,"},
  };
  catchMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const QString path = bandFile(c.lines);
    messages_.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(messages_.contains(QStringLiteral("Band-Mode file ") + path + QLatin1String(c.told)))
        << messages_.join(u'\n').toStdString();
    stop();
  }
}

// While debugging the same faults are logged, each line ending with what it says.
TEST_F(SubBandFileRunTest, WhileDebuggingEachLogLineEndsWithItsFinding) {
  setting("General", "DiagMode", QStringLiteral("1"));
  bandFile("1800,2000,CW,160M\r\n1990,2100,CW,160M\r\n3600,3500,CW,80M\r\nx,3650,CW,80M\r\n3700,3800,CW\r\n");
  catchMessages();
  ASSERT_TRUE(start());
  const QString log = home_->readLog();
  for (const char* line :
       {" >    lower-bound frequency 1990 is lower than the previous sub-band's upper-bound frequency 2000 - setting the "
        "lower-bound frequency for this sub-band to  2001\r\n",
        " >    upper-bound frequency 3500 is lower than the lower-bound frequency 3600 - setting the upper-bound frequency "
        "for this sub-band to  3601\r\n",
        " >    x is not a valid lower-bound frequency\r\n", " >    expected comma not found, token = 3\r\n"})
    EXPECT_TRUE(log.contains(QLatin1String(line))) << line << "\n" << logTail();
}
