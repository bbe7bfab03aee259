/*
 * Feeds built replies to a message and checks what it reads from them, which error it reports and
 * whether it keeps a copy of the reply. Take hands over the address of a header and body; the
 * length is checked first, then the reply is copied and its body parsed, and the getters show the
 * results. Window values are read through a bookmark that the message keeps between calls, so
 * ShownAt and the helpers built on it move it as they read. Many tests send several replies to one
 * message, because values, records and held texts carry over from one reply to the next, and the
 * order of those replies matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "message/kiru_message.h"
#include "message/tests/reply_builder.h"

namespace {

const std::string kUnknown = "\xCE\xB4\xD6\xAA";   // 未知
const std::string kLive = "\xCA\xB5\xCA\xB1";      // 实时
const std::string kPlayback = "\xC0\xFA\xCA\xB7";  // 历史
const std::string kCycling = "\xC2\xD6\xD1\xAD";   // 轮循
const std::string kIdle = "\xBF\xD5\xCF\xD0";      // 空闲

// Four windows reported, jobs for windows 0 and 2 only.
const std::string kFourScreens =
    "<Message>"
    "<QueryScreenRet SplitCount=\"4\" FullScreenNo=\"3\">"
    "<Job ScreenNo=\"0\" Naming=\"cam0\" VideoState=\"ok\" Status=\"1\" DisplayID=\"1001\"/>"
    "<Job ScreenNo=\"2\" Naming=\"cam2\" Status=\"2\"/>"
    "</QueryScreenRet>"
    "<SystemRet CPUUsage=\"37\" MemUsage=\"512\" TotalMem=\"2048M\"/>"
    "</Message>";

// One window's four values as read at a single bookmark. The rows in the tests fill it by
// position, so the order of the members must stay.
struct Shown {
  int32_t status;
  std::string desp, naming, video;
};

// Moves the bookmark and leaves it there. A test that cares about the earlier position must check
// it before calling this.
Shown ShownAt(TKiruMessage& m, int32_t bookmark) {
  m.PutRetScreenBookmark(bookmark);
  return {m.GetRetScreenStatus(), m.GetRetScreenStatusDesp(), m.GetRetScreenCameraNaming(),
          m.GetRetScreenVideoStatusDesp()};
}

void ExpectShown(TKiruMessage& m, int32_t bookmark, const Shown& expected) {
  const Shown s = ShownAt(m, bookmark);
  EXPECT_EQ(s.status, expected.status) << "bookmark " << bookmark;
  EXPECT_EQ(s.desp, expected.desp) << "bookmark " << bookmark;
  EXPECT_EQ(s.naming, expected.naming) << "bookmark " << bookmark;
  EXPECT_EQ(s.video, expected.video) << "bookmark " << bookmark;
}

// What a bookmark shows for a window without a job and for a place behind the last record. It
// differs from a job without a Status, which reads as 0 with the idle text. It copies kUnknown
// during start-up, so it must stay below that definition.
const Shown kDefault{-1, kUnknown, "", ""};

// Shows that kFourScreens is still fully held, which makes it the check for replies that must
// change nothing. It ends with the bookmark at 4.
void ExpectFourScreens(TKiruMessage& m) {
  EXPECT_EQ(m.GetRetScreenCount(), 4);
  EXPECT_EQ(m.GetRetFullScreenNo(), 3);
  ExpectShown(m, 0, {1, kLive, "cam0", "ok"});
  ExpectShown(m, 1, kDefault);
  ExpectShown(m, 2, {2, kPlayback, "cam2", ""});
  ExpectShown(m, 3, kDefault);
  // Bookmark 4 is one past the last of four records: it is accepted and shows defaults.
  ExpectShown(m, 4, kDefault);
  EXPECT_EQ(m.GetRetScreenBookmark(), 4);
  // The percent sign is added by the message, as the reply holds only 37. The two memory texts are
  // shown as sent.
  EXPECT_EQ(m.GetRetCPUUtilization(), "37%");
  EXPECT_EQ(m.GetRetMemUtilization(), "512");
  EXPECT_EQ(m.GetRetTotalMem(), "2048M");
}

// The body wrapped into a root, with the attributes of one job for window 0 of four.
std::string OneJob(const std::string& attributes) {
  // Four windows are reported but only window 0 gets a job, so windows 1 to 3 must show defaults
  // after it.
  return "<Message><QueryScreenRet SplitCount=\"4\"><Job ScreenNo=\"0\" " + attributes +
         "/></QueryScreenRet></Message>";
}

TEST(Reply, FillsRecordsAndSystemTexts) {
  TKiruMessage m;
  Take(m, kFourScreens);
  EXPECT_EQ(m.GetError(), 0);
  ExpectFourScreens(m);
}

// The length decides first: one with its top bit set and one above 0x1000000 each give their own
// error, and no copy is stored. A status of 5 in such a header does not appear in the error. Next
// comes the document, whose error also replaces the status. Only a good document lets the status
// through, in the low half: 5 gives 0x3000003C00000005, and 0xFFFFFFFF fills that half without
// changing the high one. An empty body counts as a bad document, yet its header is stored.
TEST(Reply, HeaderChecksSetError) {
  const std::string bad = "<Reply><QueryScreenRet SplitCount=\"4\"/></Reply>";
  const struct {
    std::vector<uint8_t> reply;
    int64_t error;
    bool stored;
  } cases[] = {
      {BuildReply(kFourScreens), 0, true},
      {BuildReply(kFourScreens, 5), 0x3000003C00000005, true},
      {BuildReply(kFourScreens, 0xFFFFFFFF), 0x3000003CFFFFFFFF, true},
      {BuildReply(bad, 5), 0x0000004000000000, true},
      {BuildReply("<Message>", 0), 0x0000004000000000, true},
      {BuildHeader(0), 0x0000004000000000, true},
      {BuildHeader(0xFFFFFFFF, 5), 0x0000003D00000000, false},
      {BuildHeader(0x80000000), 0x0000003D00000000, false},
      {BuildHeader(0x1000001, 5), 0x0000004300000000, false},
      {BuildHeader(0x7FFFFFFF), 0x0000004300000000, false},
  };
  for (const auto& c : cases) {
    TKiruMessage m;
    Take(m, c.reply);
    EXPECT_EQ(m.GetError(), c.error);
    EXPECT_EQ(m.GetResult() != 0, c.stored) << std::hex << c.error;
  }
}

TEST(Reply, ResultIsACopyOfHeaderAndBody) {
  TKiruMessage m;
  std::vector<uint8_t> reply = BuildReply(kFourScreens, 7);
  Take(m, reply);
  const int64_t result = m.GetResult();
  ASSERT_NE(result, 0);
  // A different address shows that the message did not just keep the pointer it was given.
  ASSERT_NE(result, AddressToInt64(reply.data()));
  const uint8_t* copy = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(result));
  // The whole reply is compared, so the marker words of the header must be copied as well.
  EXPECT_EQ(std::memcmp(copy, reply.data(), reply.size()), 0);
  // The copy is one byte longer than the reply: a 0 ends the body, which the caller's buffer does
  // not supply.
  EXPECT_EQ(copy[reply.size()], 0);

  // The caller's memory is not kept.
  std::fill(reply.begin(), reply.end(), uint8_t{0xEE});
  EXPECT_EQ(std::memcmp(copy + 20, kFourScreens.data(), kFourScreens.size()), 0);
}

TEST(Reply, EmptyBodyStoresTheHeader) {
  TKiruMessage m;
  const std::vector<uint8_t> header = BuildHeader(0);
  Take(m, header);
  const uint8_t* copy = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(m.GetResult()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, header.data(), 20), 0);
}

TEST(Reply, RefusedLengthKeepsEarlierValuesAndDropsTheCopy) {
  // One length for each of the two refusals, top bit set and too large. Both must act alike on a
  // message that already holds a reply.
  for (uint32_t length : {0xFFFFFFFFu, 0x1000001u}) {
    TKiruMessage m;
    Take(m, kFourScreens);
    m.PutRetScreenBookmark(2);
    Take(m, BuildHeader(length, 5));
    EXPECT_EQ(m.GetResult(), 0);
    // Read before ExpectFourScreens, which moves the bookmark to 4.
    EXPECT_EQ(m.GetRetScreenBookmark(), 2);
    ExpectFourScreens(m);
  }
}

TEST(Reply, BadDocumentKeepsEarlierValuesAndTheCopy) {
  // In turn: a wrong root, two roots, a root in the wrong case, no markup at all and an element
  // left open. The last one offers a CPU value of 9 before its fault is reached, and 37% must
  // still stand, so nothing read from a document may show until all of it has parsed.
  for (const char* body : {"<Reply SplitCount=\"1\"/>", "<Message/><Message/>", "<message/>", "plain text",
                           "<Message><SystemRet CPUUsage=\"9\"></Message>"}) {
    TKiruMessage m;
    Take(m, kFourScreens);
    Take(m, body, 5);
    EXPECT_EQ(m.GetError(), 0x0000004000000000) << body;
    // Unlike a refused length, a bad document leaves its own reply stored for the caller to look
    // at.
    EXPECT_NE(m.GetResult(), 0);
    ExpectFourScreens(m);
  }
}

TEST(Reply, StatusWordDoesNotStopTheParse) {
  TKiruMessage m;
  // The status is reported through GetError only; the values of the body are taken as with status
  // 0.
  Take(m, kFourScreens, 5);
  EXPECT_EQ(m.GetError(), 0x3000003C00000005);
  ExpectFourScreens(m);
}

TEST(Reply, AddressZeroChangesNothing) {
  TKiruMessage m;
  Take(m, kFourScreens, 5);
  const int64_t result = m.GetResult();
  // Address 0 is ignored as a whole: even the error and the stored copy of the last reply stay, at
  // the same address.
  m.PutResult(0);
  EXPECT_EQ(m.GetError(), 0x3000003C00000005);
  EXPECT_EQ(m.GetResult(), result);
  ExpectFourScreens(m);
}

TEST(Reply, AddressUsesOnlyThePointerWidth) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "only a 32-bit process ignores the high half";
  TKiruMessage m;
  const std::vector<uint8_t> reply = BuildReply(kFourScreens);
  // Sets bits above a 32-bit pointer. A 64-bit process would take them as part of the address,
  // which is why the test is skipped there.
  m.PutResult(AddressToInt64(reply.data()) | int64_t{0x7FFFFFFF00000000});
  ExpectFourScreens(m);
}

TEST(Reply, ErrorWriteReleasesTheCopyAndKeepsTheValues) {
  TKiruMessage m;
  Take(m, kFourScreens);
  // Writing an error frees the stored reply. The values outlive it because they do not depend on
  // that copy.
  m.PutError(0x0000000700000009);
  EXPECT_EQ(m.GetError(), 0x0000000700000009);
  EXPECT_EQ(m.GetResult(), 0);
  ExpectFourScreens(m);
}

TEST(Reply, StatusDescriptions) {
  // Only 1, 2 and 3 have texts of their own; every other number here reads as idle but keeps its
  // code. A missing or unreadable Status gives 0. The value 4294967297 is 2 to the 32nd plus 1: it
  // stops at INT32_MAX, where a wrap would give 1 and show the live text.
  const struct {
    const char* status;
    int32_t code;
    const std::string& desp;
  } cases[] = {
      {"Status=\"1\"", 1, kLive},      {"Status=\"2\"", 2, kPlayback}, {"Status=\"3\"", 3, kCycling},
      {"Status=\"0\"", 0, kIdle},      {"Status=\"4\"", 4, kIdle},     {"Status=\"-1\"", -1, kIdle},
      {"", 0, kIdle},                  {"Status=\"x\"", 0, kIdle},     {"Status=\" +3 \"", 3, kCycling},
      {"Status=\"4294967297\"", INT32_MAX, kIdle},
      {"Status=\"&#50;\"", 2, kPlayback},  // a reference is replaced before the number is read
      {"Status=\"&#32;1\"", 1, kLive},
  };
  for (const auto& c : cases) {
    TKiruMessage m;
    Take(m, OneJob(c.status));
    EXPECT_EQ(ShownAt(m, 0).status, c.code) << c.status;
    EXPECT_EQ(ShownAt(m, 0).desp, c.desp) << c.status;
  }
}

TEST(Reply, CameraNamingFallsBackToCameraID) {
  // CameraID is used when Naming is missing or empty. A Naming made of one blank, written as a
  // reference, is not empty, so it is kept and cam7 is not used.
  const struct {
    const char* attributes;
    const char* naming;
  } cases[] = {
      {"Naming=\"n1\" CameraID=\"cam7\"", "n1"},
      {"Naming=\"\" CameraID=\"cam7\"", "cam7"},
      {"CameraID=\"cam7\"", "cam7"},
      {"", ""},
      {"Naming=\"a&amp;b&lt;\"", "a&b<"},
      {"Naming=\"&#32;\" CameraID=\"cam7\"", " "},
      {"Naming=\"\xC9\xE3\xCF\xF1\xBB\xFA\"", "\xC9\xE3\xCF\xF1\xBB\xFA"},  // 摄像机
  };
  // Each on a new message, then all in turn on one, twice each: a record
  // holding the last reply's text reads the same.
  TKiruMessage held;
  for (const auto& c : cases) {
    TKiruMessage m;
    Take(m, OneJob(c.attributes));
    EXPECT_EQ(ShownAt(m, 0).naming, c.naming) << c.attributes;
    for (int again = 0; again < 2; ++again) {
      Take(held, OneJob(c.attributes));
      EXPECT_EQ(ShownAt(held, 0).naming, c.naming) << c.attributes;
    }
  }
}

TEST(Reply, SystemTexts) {
  // The CPU value is held between 0 and 100 and read up to the first character that is not a
  // digit, so 99.9 gives 99%. Numbers too long for an integer end at the nearer limit. Without a
  // readable number it is 0%, while an empty or missing memory text gives the unknown text. Blanks
  // inside TotalMem are kept.
  const struct {
    const char* attributes;
    const char* cpu;
    const std::string mem, total;
  } cases[] = {
      {"CPUUsage=\"150\" MemUsage=\"512\" TotalMem=\"4G\"", "100%", "512", "4G"},
      {"CPUUsage=\"-5\" MemUsage=\"\"", "0%", kUnknown, kUnknown},
      {"CPUUsage=\"abc\"", "0%", kUnknown, kUnknown},
      {"", "0%", kUnknown, kUnknown},
      {"CPUUsage=\"  99.9\"", "99%", kUnknown, kUnknown},
      {"CPUUsage=\"100\"", "100%", kUnknown, kUnknown},
      {"CPUUsage=\"99999999999999999999\"", "100%", kUnknown, kUnknown},
      {"CPUUsage=\"-99999999999999999999\"", "0%", kUnknown, kUnknown},
      {"CPUUsage=\"+7\" TotalMem=\" 1 GB \"", "7%", kUnknown, " 1 GB "},
  };
  for (const auto& c : cases) {
    TKiruMessage m;
    Take(m, std::string("<Message><SystemRet ") + c.attributes + "/></Message>");
    EXPECT_EQ(m.GetRetCPUUtilization(), c.cpu) << c.attributes;
    EXPECT_EQ(m.GetRetMemUtilization(), c.mem) << c.attributes;
    EXPECT_EQ(m.GetRetTotalMem(), c.total) << c.attributes;
  }
}

TEST(Reply, SplitCountAndFullScreenNoAreValidated) {
  // Each value falls back on its own: a count of 5 becomes 0 and a number of 16 becomes -2. A
  // missing FullScreenNo reads as 0, which is a valid window, and not as the fallback.
  const struct {
    const char* attributes;
    int32_t count, fullScreenNo;
  } cases[] = {
      {"SplitCount=\"16\" FullScreenNo=\"15\"", 16, 15},
      {"SplitCount=\"5\" FullScreenNo=\"16\"", 0, -2},
      {"SplitCount=\"1\" FullScreenNo=\"-1\"", 1, -1},
      {"SplitCount=\"9\"", 9, 0},
      {"FullScreenNo=\"-2\"", 0, -2},
      {"SplitCount=\"4294967300\" FullScreenNo=\"4294967298\"", 0, -2},  // no wrap to 4 and 2
  };
  for (const auto& c : cases) {
    TKiruMessage m;
    Take(m, std::string("<Message><QueryScreenRet ") + c.attributes +
                "><Job ScreenNo=\"0\" Status=\"1\"/></QueryScreenRet></Message>");
    EXPECT_EQ(m.GetRetScreenCount(), c.count) << c.attributes;
    EXPECT_EQ(m.GetRetFullScreenNo(), c.fullScreenNo) << c.attributes;
    // A count of 0 leaves no records, so even the job for window 0 has no place and the default -1
    // shows.
    EXPECT_EQ(ShownAt(m, 0).status, c.count ? 1 : -1) << c.attributes;
    EXPECT_EQ(m.GetRetScreenBookmark(), 0);
  }
}

TEST(Reply, JobsOutsideTheReportedWindowsAreSkipped) {
  TKiruMessage m;
  Take(m,
       "<Message><QueryScreenRet SplitCount=\"4\">"
       "<Job ScreenNo=\"4\" Status=\"1\"/><Job ScreenNo=\"-1\" Status=\"1\"/>"
       "<Job ScreenNo=\"4294967296\" Status=\"1\"/>"
       "<Job Status=\"3\" Naming=\"first\"/>"         // no ScreenNo: window 0
       "<Job ScreenNo=\"0\" Status=\"2\" Naming=\"\"/>"  // a later job for the same window wins
       "</QueryScreenRet></Message>");
  // The later job replaces the earlier one as a whole: its empty Naming also clears the text
  // "first".
  ExpectShown(m, 0, {2, kPlayback, "", ""});
  // The jobs numbered 4 and -1 lie just outside four windows and must not land in a neighbouring
  // record.
  for (int32_t b = 1; b < 4; ++b) ExpectShown(m, b, kDefault);
}

TEST(Reply, OnlyDirectJobChildrenAndExactNamesCount) {
  TKiruMessage m;
  Take(m,
       "<Message>"
       "<QueryScreenRet SplitCount=\"4\"><Group><Job ScreenNo=\"1\" Status=\"1\"/></Group>"
       "<job ScreenNo=\"2\" Status=\"1\"/><Jobs ScreenNo=\"3\" Status=\"1\"/>"
       "<Job ScreenNo=\"0\" Status=\"3\"/></QueryScreenRet>"
       "<Other><SystemRet CPUUsage=\"50\"/><QueryScreenRet SplitCount=\"1\"/></Other>"
       "<queryscreenret SplitCount=\"9\"/><Systemret CPUUsage=\"60\"/>"
       "</Message>");
  // Neither the count of 1 nested in another element nor the 9 under a lower-case name may replace
  // the 4.
  EXPECT_EQ(m.GetRetScreenCount(), 4);
  ExpectShown(m, 0, {3, kCycling, "", ""});
  for (int32_t b = 1; b < 4; ++b) ExpectShown(m, b, kDefault);
  // Still the starting text: 50 sits one level too deep and 60 stands under a name with the wrong
  // case.
  EXPECT_EQ(m.GetRetCPUUtilization(), kUnknown);
}

TEST(Reply, MissingPartsLeaveTheirValues) {
  TKiruMessage m;
  Take(m, kFourScreens);
  // A good document with neither of the known elements is no error and changes no value.
  Take(m, "<Message><Unrelated CPUUsage=\"1\"/>text</Message>");
  EXPECT_EQ(m.GetError(), 0);
  ExpectFourScreens(m);

  // Each element updates only its own group, so the windows of the first reply are still there.
  Take(m, "<Message><SystemRet CPUUsage=\"12\"/></Message>");
  EXPECT_EQ(m.GetRetCPUUtilization(), "12%");
  EXPECT_EQ(m.GetRetScreenCount(), 4);
  ExpectShown(m, 2, {2, kPlayback, "cam2", ""});

  // The reverse case: a new window report leaves the CPU text from the reply before it.
  Take(m, "<Message><QueryScreenRet SplitCount=\"1\"/></Message>");
  EXPECT_EQ(m.GetRetScreenCount(), 1);
  EXPECT_EQ(m.GetRetCPUUtilization(), "12%");
}

TEST(Reply, EachScreenReportReplacesTheRecords) {
  TKiruMessage m;
  Take(m, kFourScreens);
  // Puts the bookmark on the last of four records, so that the next reply, with one record, leaves
  // it behind the end.
  m.PutRetScreenBookmark(3);
  Take(m, "<Message><QueryScreenRet SplitCount=\"1\"><Job ScreenNo=\"0\" Status=\"3\"/></QueryScreenRet></Message>");
  EXPECT_EQ(m.GetRetScreenBookmark(), 3);  // a reply does not move the bookmark
  EXPECT_EQ(m.GetRetScreenStatus(), -1);   // but no record 3 is left
  EXPECT_EQ(m.GetRetScreenCount(), 1);
  ExpectShown(m, 0, {3, kCycling, "", ""});
  EXPECT_EQ(m.GetRetScreenBookmark(), 0);
  m.PutRetScreenBookmark(2);
  EXPECT_EQ(m.GetRetScreenBookmark(), 1);  // one record: the bookmark stops behind it

  // Two reports in one reply: the second decides.
  Take(m,
       "<Message><QueryScreenRet SplitCount=\"4\"><Job ScreenNo=\"3\" Status=\"1\"/></QueryScreenRet>"
       "<QueryScreenRet SplitCount=\"6\" FullScreenNo=\"5\"><Job ScreenNo=\"5\" Status=\"2\"/></QueryScreenRet>"
       "</Message>");
  EXPECT_EQ(m.GetRetScreenCount(), 6);
  EXPECT_EQ(m.GetRetFullScreenNo(), 5);
  // The bookmark stays 1 and now shows the new records' second, as read
  // before it is written again: the records grew to hold the report.
  EXPECT_EQ(m.GetRetScreenBookmark(), 1);
  EXPECT_EQ(m.GetRetScreenStatus(), -1);
  EXPECT_EQ(m.GetRetScreenStatusDesp(), kUnknown);
  // Window 3 is among these: its job came in the first of the two reports and must be gone.
  for (int32_t b = 0; b < 5; ++b) ExpectShown(m, b, kDefault);
  ExpectShown(m, 5, {2, kPlayback, "", ""});
  // Seven is past the end of six records, so the bookmark stops at 6.
  m.PutRetScreenBookmark(7);
  EXPECT_EQ(m.GetRetScreenBookmark(), 6);
}

// The records' texts keep their storage from reply to reply; what a later
// reply reads shows nothing of the longer texts before it.
TEST(Reply, LaterRepliesLeaveNothingOfLongerTexts) {
  TKiruMessage m;
  const std::string longName(300, 'n');
  Take(m, "<Message><QueryScreenRet SplitCount=\"4\">"
          "<Job ScreenNo=\"0\" Naming=\"" + longName + "\" VideoState=\"a long video state text\" Status=\"1\"/>"
          "<Job ScreenNo=\"1\" Naming=\"cam1\" Status=\"2\"/></QueryScreenRet></Message>");
  ExpectShown(m, 0, {1, kLive, longName, "a long video state text"});
  // This job has no VideoState, so the long text of the earlier reply must give way to an empty
  // one.
  Take(m, OneJob("Naming=\"b\""));
  ExpectShown(m, 0, {0, kIdle, "b", ""});
  // Window 1 had cam1 before. A record without a job in the new report goes back to its defaults.
  ExpectShown(m, 1, kDefault);
}

// A reply that repeats the last one's texts reads the same values; a text
// whose escaped form equals the value held is still read from its references.
TEST(Reply, RepeatedTextsReadAsTheyStand) {
  TKiruMessage m;
  // The order of the rows is the test. The third leaves &amp; as the held value; the fourth sends
  // exactly those bytes, and a plain comparison would take them as unchanged and keep &amp; where
  // & is right.
  const struct {
    const char* naming;
    const char* shown;
  } replies[] = {{"cam", "cam"}, {"cam", "cam"}, {"&amp;amp;", "&amp;"}, {"&amp;", "&"}, {"&amp;", "&"}, {"", ""}};
  for (const auto& r : replies) {
    // Both attributes get the same text, so the two held texts of the record are tested alike.
    Take(m, OneJob("Naming=\"" + std::string(r.naming) + "\" VideoState=\"" + r.naming + "\""));
    ExpectShown(m, 0, {0, kIdle, r.shown, r.shown});
  }
}

// A text read from references is known by what it was read from only while
// its record keeps it: a dropped window, a Clear, a long text given back and
// a text taken from another attribute each read the references again.
TEST(Reply, TextsReadFromReferencesAreReadAgainOnceTheirRecordChanged) {
  const std::string referenced = "Naming=\"x&amp;y\" VideoState=\"&lt;v&gt;\"";
  const std::string longName(200, 'n');
  // The rows run in order on one message, each starting from what the row before left in the
  // record. Moving or removing one changes what the next one tests.
  const struct {
    std::string body;  // empty: Clear
    std::string naming, video;
  } steps[] = {
      {OneJob(referenced), "x&y", "<v>"},
      {OneJob(referenced), "x&y", "<v>"},
      {"<Message><QueryScreenRet SplitCount=\"4\"/></Message>", "", ""},
      {OneJob(referenced), "x&y", "<v>"},
      {"", "", ""},
      {OneJob(referenced), "x&y", "<v>"},
      {OneJob("Naming=\"" + longName + "&amp;" + longName + "\""), longName + "&" + longName, ""},
      {OneJob("Naming=\"\" CameraID=\"x&amp;y\""), "x&y", ""},
      {OneJob("Naming=\"x&amp;y\""), "x&y", ""},
      {OneJob("Naming=\"x&amp;z\" VideoState=\"&lt;v&gt;\""), "x&z", "<v>"},
      {OneJob("Naming=\"x&amp;amp;z\" VideoState=\"&lt;v&gt;\""), "x&amp;z", "<v>"},
      {OneJob("Naming=\"x&amp;z\" VideoState=\"v\""), "x&z", "v"},
  };
  TKiruMessage m;
  int step = 0;
  for (const auto& s : steps) {
    ++step;
    // No row needs a reply with an empty body, so an empty text is free to stand for Clear.
    if (s.body.empty()) {
      m.PutClear(0);
    } else {
      Take(m, s.body);
    }
    m.PutRetScreenBookmark(0);
    // After Clear there is no record, and the bookmark shows the same empty texts as a window
    // without a job.
    EXPECT_EQ(m.GetRetScreenCameraNaming(), s.naming) << "step " << step;
    EXPECT_EQ(m.GetRetScreenVideoStatusDesp(), s.video) << "step " << step;
  }
}

// The same with the reference and the byte that differs at every place of
// texts from 1 to 24 bytes long, which the comparison reads in words.
TEST(Reply, RepeatedTextsOfEveryLengthReadAsTheyStand) {
  TKiruMessage m;
  // Lengths 1 to 24 with each place in them make 300 pairs, and each pair sends four replies to
  // the same message, so every text is read over the one before it.
  for (size_t length = 1; length <= 24; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string plain(length, 'c');
      Take(m, OneJob("Naming=\"" + plain + "\""));
      std::string other = plain;
      other[at] = 'd';
      // Differs from the held text in a single byte. If that byte were missed, the old text would
      // stay.
      Take(m, OneJob("Naming=\"" + other + "\""));
      ExpectShown(m, 0, {0, kIdle, other, ""});
      // "&amp;" held, then the same bytes again, which read as "&".
      std::string escaped = plain;
      // With length 3 and place 1 this sends c&amp;amp;c, which is held as c&amp;c. Sending
      // c&amp;c next must then read as c&c.
      escaped.replace(at, 1, "&amp;amp;");
      Take(m, OneJob("Naming=\"" + escaped + "\""));
      std::string held = plain;
      held.replace(at, 1, "&amp;");
      ExpectShown(m, 0, {0, kIdle, held, ""});
      Take(m, OneJob("Naming=\"" + held + "\""));
      std::string shown = plain;
      shown.replace(at, 1, "&");
      ExpectShown(m, 0, {0, kIdle, shown, ""});
    }
  }
}

TEST(Reply, LargestBodyIsTakenWhole) {
  // The largest length accepted, 16777216 bytes; the test below refuses one more.
  const uint32_t length = 0x1000000;
  const std::string head = "<Message><QueryScreenRet SplitCount=\"1\"><Job ScreenNo=\"0\" Status=\"1\"/></QueryScreenRet>";
  const std::string tail = "<SystemRet CPUUsage=\"42\"/></Message>";
  std::string body(length, ' ');
  body.replace(0, head.size(), head);
  // The report sits at the very front and the system values at the very end, with blanks between
  // them. A body cut short anywhere would lose its closing tag and fail to parse.
  body.replace(length - tail.size(), tail.size(), tail);

  TKiruMessage m;
  const std::vector<uint8_t> reply = BuildReply(body, 0);
  Take(m, reply);
  EXPECT_EQ(m.GetError(), 0);
  EXPECT_EQ(m.GetRetScreenCount(), 1);
  // A new message has its bookmark at 0, so window 0 is read without setting it.
  EXPECT_EQ(m.GetRetScreenStatus(), 1);
  EXPECT_EQ(m.GetRetCPUUtilization(), "42%");  // read from the body's last bytes
  const uint8_t* copy = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(m.GetResult()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, reply.data(), reply.size()), 0);
}

TEST(Reply, OneByteMoreIsRefusedBeforeCopying) {
  TKiruMessage m;
  // Gives the message a stored reply and values, so the refusal has a copy to drop and values to
  // keep.
  Take(m, kFourScreens);
  // Only the header exists: a copy of the claimed body would read past it.
  const std::vector<uint8_t> header = BuildHeader(0x1000001);
  Take(m, header);
  EXPECT_EQ(m.GetError(), 0x0000004300000000);
  EXPECT_EQ(m.GetResult(), 0);
  ExpectFourScreens(m);
}

TEST(Reply, BodyEndsAtItsFirstZeroByte) {
  TKiruMessage m;
  std::string body = "<Message><SystemRet CPUUsage=\"3\"/></Message>";
  // Appended as a character, since a text literal holding only a zero would add nothing. The
  // length field counts this byte and the rest behind it.
  body += '\0';
  body += "<Broken";
  Take(m, body);
  // Had the parse gone on to the full length, the unfinished tag behind the zero would have made
  // this a bad document.
  EXPECT_EQ(m.GetError(), 0);
  EXPECT_EQ(m.GetRetCPUUtilization(), "3%");
}

}  // namespace
