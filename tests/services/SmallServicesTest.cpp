/*
 * Checks that priority levels reach the system calls and that a tag text is split into its tags.
 * The priority test puts FakeSystem in place of the operating system, so no real priority changes
 * and refusals can be staged. Both tests read the fixture's log to see which failures were told.
 */
#include "ServicesFixture.h"

#include "common/ProcessPriority.h"
#include "services/TagList.h"

namespace {

// Notes each request in the order it came and answers with the preset results.
struct FakeSystem : ProcessPriority::System {
  bool setProcessNice(int nice) override {
    calls << QStringLiteral("process %1").arg(nice);
    return processOk;
  }
  bool setThreadNice(int nice) override {
    calls << QStringLiteral("thread %1").arg(nice);
    return threadOk;
  }
  bool processOk = true, threadOk = true;
  QStringList calls;
};

TEST_F(ServicesTest, APriorityLevelSetsTheProcessAndThreadAndTellsOnlyFailures) {
  Common::SetDebug(true);
  struct Case {
    int level;
    bool processOk, threadOk;
    int calls;
    // Text the log must gain; an empty one means no failure may appear. The comma before
    // SetThreadPriority stays even when the process call succeeded.
    const char* logged;
  } cases[] = {
      {2, true, true, 2, ""},
      {6, true, true, 0, ""},
      {-1, true, true, 0, ""},
      {1, false, true, 2, "SetPriorityClass failed"},
      {1, false, false, 2, "SetPriorityClass failed, SetThreadPriority failed"},
      {1, true, false, 2, ", SetThreadPriority failed"},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.processOk = c.processOk;
    system.threadOk = c.threadOk;
    // The log runs on through the cases, so only what this call added is searched.
    const qsizetype before = log().size();
    ProcessPriority::SetPriority(std::int16_t(c.level), system);
    EXPECT_EQ(system.calls.size(), c.calls) << c.level;
    const QString added = log().mid(before);
    if (*c.logged) EXPECT_TRUE(added.contains(QLatin1String(c.logged))) << added.toStdString();
    else EXPECT_FALSE(added.contains(QLatin1String("failed"))) << c.level;
  }
  FakeSystem system;
  ProcessPriority::SetPriority(2, system);
  EXPECT_EQ(system.calls, (QStringList{"process -5", "thread -6"}));
}

TEST_F(ServicesTest, ATagTextGivesItsTagsUpTo256) {
  EXPECT_EQ(TagList::CreateTagList(QStringLiteral(" a ; b,,c ")), (QStringList{"a", "b", "c"}));
  EXPECT_TRUE(TagList::CreateTagList(QString()).isEmpty());
  QStringList many;
  for (int i = 0; i < 256; ++i) many << QString::number(i);
  EXPECT_EQ(TagList::CreateTagList(many.join(QLatin1Char(','))).size(), 256);
  // The 257th tag empties the whole result; the first 256 are not kept.
  many << QStringLiteral("one more");
  EXPECT_TRUE(TagList::CreateTagList(many.join(QLatin1Char(','))).isEmpty());
  EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.CreateTagList: more than 256 tags")));
}

}  // namespace
