/*
 * Follows country data from the text files to callsign lookups: the comma and colon forms are
 * parsed into entities with their prefix and callsign tokens, an entity database is built from
 * them, and calls are looked up in it. The first tests use two short texts in which each rule can
 * be seen; RealCountryFilesTest builds one database from the installed files and shares it among
 * its tests. The open database is state of DXCCDatabaseModule, so it is closed before the next
 * build and before the temporary folder goes.
 */
#include "reference/CountryFiles.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/RefDataBuilder.h"
#include "ReferenceFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace reference_fixtures;
using testing_support::TempHome;

const char* const kCsv =
    "K,United States,291,NA,5,8,37.60,91.87,5.0,AA K W AA0(4)[7] =N2NL/MM(7) =KG4AA =KA8GW W6<34.00/118.00>;\n"

    "KG4,Guantanamo Bay,105,NA,8,11,20.00,75.00,5.0,KG4 =KG4AC =W1AW/KG4;\n"
    "IT9,x\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I IK;\n"
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9 IW9{AF};\n"
    "3D2/c,Conway Reef,489,OC,32,56,-22.00,-175.00,-12.0,=3D2CR;\n"
    "VE,Canada,1,NA,5,9,44.35,78.75,5.0,VE VA2[4] =VER20230502 =VERSION;\n"
    "KL,Alaska,6,NA,1,1,61.40,148.87,8.0,AL KL;\n"
    "KH6,Hawaii,110,OC,31,61,21.12,157.48,10.0,KH6 KH7;\n";

// As in the real files, the colon form lists more: calls with zones of their
// own, and calls of other entities' prefixes. It lacks some entities.
const char* const kDat =
    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA,K,W,AA0(4)[7],=N2NL/MM(7),=KG4AA,=KA8GW,W6<34.00/118.00>,\n"
    "    =AA0O(5)[8],=AL4US(4)[8],=KH7Z(5)[8],=W1XX<21.00/158.00>{OC}~-10~;\n"
    "Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
    "    I,IK,\n"
    "    IZ(15)[28];\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IT9,IW9{AF},IY9;\n"
    "Nowhere:                  01:  01:  NA:    0.00:     0.00:     0.0:  ZZ9:\n"
    "    ZZ9;\n";

TEST(CountryFiles, ParsesBothFormsWithTheirExceptions) {
  const CountryFiles::Content csv = CountryFiles::ParseCsv(QString::fromLatin1(kCsv));
  ASSERT_EQ(csv.entities.size(), 8);
  EXPECT_EQ(csv.version, QStringLiteral("2023-05-02"));
  ASSERT_EQ(csv.problems.size(), 1);
  EXPECT_TRUE(csv.problems[0].startsWith(QStringLiteral("line 3: ")));
  const CountryFiles::Entity& k = csv.entities[0];
  EXPECT_EQ(k.code, 291);
  EXPECT_DOUBLE_EQ(k.longitude, -91.87);  // west positive on the way in
  ASSERT_EQ(k.tokens.size(), 8);
  EXPECT_EQ(k.tokens[3].text, QStringLiteral("AA0"));
  EXPECT_EQ(k.tokens[3].exceptions.text(), QStringLiteral("(4)[7]"));
  EXPECT_TRUE(k.tokens[4].exact);
  EXPECT_EQ(k.tokens[4].text, QStringLiteral("N2NL/MM"));
  EXPECT_EQ(k.tokens[7].text, QStringLiteral("W6"));
  EXPECT_EQ(k.tokens[7].exceptions.latitude, 34.0);
  // The longitude inside a token changes sign just as the entity's does: 118.00 in the text
  // becomes -118.
  EXPECT_EQ(k.tokens[7].exceptions.longitude, -118.0);
  const CountryFiles::Entity& sicily = csv.entities[3];
  // The "*" is taken off the prefix and survives only as dxcc being false.
  EXPECT_FALSE(sicily.dxcc);
  EXPECT_EQ(sicily.primaryPrefix, QStringLiteral("IT9"));
  EXPECT_EQ(sicily.tokens[1].exceptions.continent, QStringLiteral("AF"));
  // The "VER..." marker is the version, not a callsign.
  EXPECT_EQ(csv.entities[5].tokens.size(), 2);

  const CountryFiles::Content dat = CountryFiles::ParseDat(QString::fromLatin1(kDat));
  ASSERT_EQ(dat.entities.size(), 4);
  EXPECT_TRUE(dat.problems.isEmpty());
  EXPECT_EQ(dat.entities[0].name, QStringLiteral("United States of America"));
  // Italy's list runs over two lines and ends at the ";", so I, IK and IZ(15)[28] make three
  // tokens.
  EXPECT_EQ(dat.entities[1].tokens.size(), 3);
  EXPECT_EQ(dat.entities[1].tokens[2].exceptions.cqZone, 15);
  EXPECT_DOUBLE_EQ(dat.entities[1].longitude, 12.58);
  const CountryFiles::Token& w1xx = dat.entities[0].tokens.last();
  EXPECT_TRUE(w1xx.exact);
  EXPECT_EQ(w1xx.text, QStringLiteral("W1XX"));
  EXPECT_EQ(w1xx.exceptions.text(), QStringLiteral("<21.00/-158.00>{OC}"));  // the time offset is not kept
  EXPECT_FALSE(dat.entities[2].dxcc);
  EXPECT_EQ(dat.entities[2].primaryPrefix, QStringLiteral("IT9"));
}

// A coordinate that is no finite number refuses its line, or its exception,
// in either form, as any other unreadable field does: no entity is placed
// at "nan" or "inf".
TEST(CountryFiles, ACoordinateThatIsNoNumberRefusesItsLine) {
  const CountryFiles::Content csv = CountryFiles::ParseCsv(QStringLiteral(
      "K,United States,291,NA,5,8,nan,91.87,5.0,K;\n"
      "I,Italy,248,EU,15,28,42.82,inf,-1.0,I IK<1.0/nan>;\n"
      "VE,Canada,1,NA,5,9,44.35,78.75,5.0,VE;\n"));
  // In the Italy line both the entity's longitude and a token are unreadable, yet the line gives a
  // single problem, because it is refused as a whole.
  ASSERT_EQ(csv.entities.size(), 1);
  EXPECT_EQ(csv.entities[0].primaryPrefix, QStringLiteral("VE"));
  ASSERT_EQ(csv.problems.size(), 2) << csv.problems.join(u'|').toStdString();
  EXPECT_TRUE(csv.problems[0].startsWith(QStringLiteral("line 1: ")));
  EXPECT_TRUE(csv.problems[1].startsWith(QStringLiteral("line 2: ")));

  const CountryFiles::Content dat = CountryFiles::ParseDat(QStringLiteral(
      "Italy:  15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
      "    I,IK<nan/12.0>;\n"
      "Nowhere:  01:  01:  NA:    inf:     0.00:     0.0:  ZZ9:\n"
      "    ZZ9;\n"));
  // The colon form has entity and tokens on separate lines, so the damage can be smaller: the bad
  // IK token costs Italy that token only, while the bad latitude in the next header costs the
  // whole entity.
  ASSERT_EQ(dat.entities.size(), 1);
  EXPECT_EQ(dat.entities[0].tokens.size(), 1) << "the token with a \"nan\" latitude is kept";
  // At least two, not exactly two: the ZZ9 list is left without its header and may be reported as
  // well.
  ASSERT_GE(dat.problems.size(), 2) << dat.problems.join(u'|').toStdString();
  EXPECT_TRUE(dat.problems[0].startsWith(QStringLiteral("line 2: "))) << dat.problems[0].toStdString();
  EXPECT_TRUE(dat.problems[1].startsWith(QStringLiteral("line 3: "))) << dat.problems[1].toStdString();
}

TEST(CountryFiles, EntityDatabaseFromTheFiles) {
  TempHome home;
  const QString target = databases(home) + QStringLiteral("/DXCC.mdb");
  const CountryFiles::Content csv = CountryFiles::ParseCsv(QString::fromLatin1(kCsv));
  const CountryFiles::Content dat = CountryFiles::ParseDat(QString::fromLatin1(kDat));
  // The colon form goes in as a pointer because it is optional; null builds from the comma form
  // alone.
  const RefDataBuilder::Outcome built = RefDataBuilder::BuildEntityDatabase(csv, &dat, target);
  ASSERT_TRUE(built.ok) << built.error.toStdString();
  EXPECT_EQ(built.rows, 7);  // Sicily counts for Italy
  EXPECT_EQ(built.version, QStringLiteral("2023-05-02"));
  DXCCDatabaseModule::OpenDXCCDatabase();
  // KG4 shows how a call's length and its own entry decide: KG4ABC has six characters and is K,
  // KG4AC has five and is KG4, and KG4AA has five but is listed under K. KA8GX resolves to nothing
  // although K is a listed prefix, while KA8GW is found by its own entry. The location is the
  // prefix followed by the token's exceptions, so AA0XY gives K(4)[7].
  struct Case {
    const char* call;
    const char* prefix;
    const char* code;
    const char* location;
  } cases[] = {
      {"W1ABC", "K", "291", "K"},          {"AA0XY", "K", "291", "K(4)[7]"}, {"W1AW/KG4", "KG4", "105", "KG4"},
      {"KG4AA", "K", "291", "K"},          {"KA8GW", "K", "291", "K"},       {"KA8GX", "", "0", ""},
      {"KG4ABC", "K", "291", "K"},         {"KG4AC", "KG4", "105", "KG4"},   {"IT9ABC", "I", "248", "IT9"},
      {"IW9ABC", "I", "248", "IT9{AF}"},   {"3D2CR", "3D2-C", "489", "3D2-C"}, {"VA2XY", "VE", "1", "VE[4]"},
      {"VER20230502", "VE", "1", "VE"},
  };
  for (const Case& c : cases) {
    const EntityLookupResult r = DXCCDatabaseModule::Lookup(QLatin1String(c.call));
    EXPECT_EQ(r.DXCCPrefix, QLatin1String(c.prefix)) << c.call;
    EXPECT_EQ(r.CountryCode, QLatin1String(c.code)) << c.call;
    EXPECT_EQ(r.Location, QLatin1String(c.location)) << c.call;
  }
  // Names from the colon form, codes never taken over by a "*" row.
  EXPECT_EQ(DXCCDatabaseModule::GetDXCCCountry(QStringLiteral("K")), QStringLiteral("United States of America"));
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixFromCode(248), QStringLiteral("I"));
  // Longitudes east positive; exceptions keep their own rows.
  const auto k = DXCCDatabaseModule::FindLocation(QStringLiteral("K"));
  ASSERT_TRUE(k);
  EXPECT_DOUBLE_EQ(*k->Longitude, -91.87);
  const auto zone = DXCCDatabaseModule::FindLocation(QStringLiteral("K(4)[7]"));
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->CQZone, QStringLiteral("4"));
  EXPECT_EQ(zone->ITUZone, QStringLiteral("7"));
  EXPECT_EQ(DXCCDatabaseModule::GetLocationContinent(QStringLiteral("IT9{AF}")), QStringLiteral("AF"));
  // W6 has its own position, 34.00/-118.00. Counted from -180, the longitude is 62: field D (3 x
  // 20) and square 1. Counted from -90, the latitude is 124: field M (12 x 10) and square 4.
  // Together that is DM14.
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("W6ABC")), QStringLiteral("DM14"));
  DXCCDatabaseModule::CloseDXCCDatabase();
}

// Each entity's lists come from the colon form where it lists the entity, with
// every exception of its entries; the comma form gives the lists of the rest.
TEST(CountryFiles, ColonFormListsWinOverTheCommaForm) {
  TempHome home;
  const QString target = databases(home) + QStringLiteral("/DXCC.mdb");
  const CountryFiles::Content csv = CountryFiles::ParseCsv(QString::fromLatin1(kCsv));
  const CountryFiles::Content dat = CountryFiles::ParseDat(QString::fromLatin1(kDat));
  struct Case {
    const char* call;
    const char* commaOnly;  // DXCC prefix | code | location
    const char* withColon;
  } cases[] = {
      {"AA0O", "K|291|K(4)[7]", "K|291|K(5)[8]"},  // a call's own zones over its prefix's
      {"AA0OX", "K|291|K(4)[7]", "K|291|K(4)[7]"},
      {"AL4US", "KL7|6|KL7", "K|291|K(4)[8]"},     // calls of another entity's prefix
      {"KH7Z", "KH6|110|KH6", "K|291|K(5)[8]"},
      {"W1XX", "K|291|K", "K|291|K<21.00/-158.00>{OC}"},
      {"IZ1ABC", "I|248|I", "I|248|I(15)[28]"},
      {"IY9ABC", "I|248|I", "I|248|IT9"},  // a "*" row matched to its own
      {"IW9ABC", "I|248|IT9{AF}", "I|248|IT9{AF}"},
      {"W6ABC", "K|291|K<34.00/-118.00>", "K|291|K<34.00/-118.00>"},
      // entities the colon form lacks keep the comma form's lists
      {"KL7ABC", "KL7|6|KL7", "KL7|6|KL7"},
      {"KH7ABC", "KH6|110|KH6", "KH6|110|KH6"},
      {"3D2CR", "3D2-C|489|3D2-C", "3D2-C|489|3D2-C"},
      {"ZZ9ABC", "|0|", "|0|"},  // an entity without a code is left out
  };
  for (const bool withColon : {false, true}) {
    // Both rounds build to the same target, so the second has to replace the first one's database;
    // that is why the module is closed at the end of each round.
    const RefDataBuilder::Outcome built = RefDataBuilder::BuildEntityDatabase(csv, withColon ? &dat : nullptr, target);
    ASSERT_TRUE(built.ok) << built.error.toStdString();
    // ZZ9 stands only in the colon form, so the problem must be reported when that form is used
    // and must be absent when it is not.
    EXPECT_EQ(built.problems.contains(QStringLiteral(
                  "entity ZZ9 of the colon-separated file has no row with an entity code in the comma-separated one; left out")),
              withColon);
    DXCCDatabaseModule::OpenDXCCDatabase();
    for (const Case& c : cases) {
      const EntityLookupResult r = DXCCDatabaseModule::Lookup(QLatin1String(c.call));
      EXPECT_EQ(r.DXCCPrefix + QLatin1Char('|') + r.CountryCode + QLatin1Char('|') + r.Location,
                QLatin1String(withColon ? c.withColon : c.commaOnly))
          << c.call << (withColon ? " with the colon form" : " from the comma form alone");
    }
    if (withColon) {
      // The position comes from the call's own entry, 21.00/-158.00. The longitude counted from
      // -180 is 22, giving field B and square 1; the latitude counted from -90 is 111, giving
      // field L and square 1: BL11.
      EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("W1XX")), QStringLiteral("BL11"));
      EXPECT_EQ(DXCCDatabaseModule::GetLocationContinent(QStringLiteral("K<21.00/-158.00>{OC}")), QStringLiteral("OC"));
      // This row exists only because of AL4US(4)[8]; no other token in the two texts has that pair
      // of zones.
      const auto zone = DXCCDatabaseModule::FindLocation(QStringLiteral("K(4)[8]"));
      ASSERT_TRUE(zone);
      EXPECT_EQ(zone->CQZone + QLatin1Char('/') + zone->ITUZone, QStringLiteral("4/8"));
    }
    DXCCDatabaseModule::CloseDXCCDatabase();
  }
}

// Well-known prefixes and the entity codes they belong to.
const struct {
  const char* prefix;
  int code;
} kWellKnown[] = {
    {"1A", 246},  {"3A", 260},  {"3B8", 165}, {"3V", 474},  {"4X", 336},  {"4L", 75},   {"5B", 215},  {"5H", 470},
    {"5N", 450},  {"5Z", 430},  {"6W", 456},  {"7X", 400},  {"8P", 62},   {"9A", 497},  {"9H", 257},  {"9J", 482},
    {"9K", 348},  {"9M2", 299}, {"9V", 381},  {"9Y", 90},   {"A4", 370},  {"A6", 391},  {"A7", 376},  {"BV", 386},
    {"BY", 318},  {"C3", 203},  {"C6", 60},   {"CE", 112},  {"CN", 446},  {"CO", 70},   {"CP", 104},  {"CT", 272},
    {"CT3", 256}, {"CU", 149},  {"CX", 144},  {"D4", 409},  {"DL", 230},  {"DU", 375},  {"E7", 501},  {"EA", 281},
    {"EA6", 21},  {"EA8", 29},  {"EI", 245},  {"EK", 14},   {"ER", 179},  {"ES", 52},   {"ET", 53},   {"EX", 135},
    {"EY", 262},  {"EZ", 280},  {"F", 227},   {"FG", 79},   {"FK", 162},  {"FM", 84},   {"FO", 175},  {"FR", 453},
    {"FY", 63},   {"G", 223},   {"GD", 114},  {"GI", 265},  {"GJ", 122},  {"GM", 279},  {"GU", 106},  {"GW", 294},
    {"HA", 239},  {"HB", 287},  {"HB0", 251}, {"HC", 120},  {"HC8", 71},  {"HH", 78},   {"HI", 72},   {"HK", 116},
    {"HL", 137},  {"HP", 88},   {"HR", 80},   {"HS", 387},  {"HV", 295},  {"HZ", 378},  {"I", 248},   {"IS0", 225},
    {"JA", 339},  {"JT", 363},  {"JY", 342},  {"K", 291},   {"KH0", 166}, {"KH2", 103}, {"KH6", 110}, {"KL", 6},
    {"KP2", 285}, {"KP4", 202}, {"LA", 266},  {"LU", 100},  {"LX", 254},  {"LY", 146},  {"LZ", 212},  {"OA", 136},
    {"OD", 354},  {"OE", 206},  {"OH", 224},  {"OH0", 5},   {"OK", 503},  {"OM", 504},  {"ON", 209},  {"OX", 237},
    {"OY", 222},  {"OZ", 221},  {"P4", 91},   {"PA", 263},  {"PJ2", 517}, {"PY", 108},  {"PZ", 140},  {"S5", 499},
    {"SM", 284},  {"SP", 269},  {"ST", 466},  {"SU", 478},  {"SV", 236},  {"SV5", 45},  {"SV9", 40},  {"T7", 278},
    {"TA", 390},  {"TF", 242},  {"TG", 76},   {"TI", 308},  {"TK", 214},  {"UA", 54},   {"UA9", 15},  {"UA2", 126},
    {"UK", 292},  {"UN", 130},  {"UR", 288},  {"V5", 464},  {"VE", 1},    {"VK", 150},  {"VP8", 141}, {"VP9", 64},
    {"VR", 321},  {"VU", 324},  {"XE", 50},   {"YB", 327},  {"YI", 333},  {"YL", 145},  {"YN", 86},   {"YO", 275},
    {"YS", 74},   {"YU", 296},  {"YV", 148},  {"Z3", 502},  {"ZA", 7},    {"ZB", 233},  {"ZF", 69},   {"ZL", 170},
    {"ZP", 132},  {"ZS", 462},  {"4O", 514},  {"Z6", 522},  {"EA9", 32},  {"CT8", 149}, {"HK0", 216}, {"JW", 259},
    {"JX", 118},  {"OJ0", 167}, {"VP5", 89},  {"VP2E", 12}, {"VP2M", 96}, {"VP2V", 65}, {"ZD7", 250}, {"ZD8", 205},
    {"3D2", 176}, {"A2", 402},  {"A3", 160},  {"A5", 306},  {"C5", 422},  {"C9", 181},  {"D2", 401},  {"E5", 234},
    {"E6", 188},  {"H4", 185},  {"J2", 382},  {"J3", 77},   {"J5", 109},  {"J6", 97},   {"J7", 95},   {"J8", 98},
    {"KH8", 9},   {"P2", 163},  {"S2", 305},  {"S7", 379},  {"T2", 282},  {"T8", 22},   {"TJ", 406},  {"TL", 408},
    {"TN", 412},  {"TR", 420},  {"TT", 410},  {"TU", 428},  {"TY", 416},  {"TZ", 442},  {"V2", 94},   {"V3", 66},
    {"V4", 249},  {"V6", 173},  {"V7", 168},  {"V8", 345},  {"XU", 312},  {"XW", 143},  {"XX9", 152}, {"YA", 3},
    {"ZC4", 283}, {"3W", 293},  {"4S", 315},  {"4W", 511},  {"5A", 436},  {"5R", 438},  {"5T", 444},  {"5U", 187},
    {"5V", 483},  {"5W", 190},  {"5X", 286},  {"6Y", 82},   {"7O", 492},  {"7P", 432},  {"7Q", 440},  {"8Q", 159},
    {"8R", 129},  {"9G", 424},  {"9L", 458},  {"9N", 369},  {"9Q", 414},  {"9U", 404},  {"9X", 454},  {"A9", 304},
    {"AP", 372},  {"CY0", 211}, {"CY9", 252}, {"D6", 411},  {"EL", 434},  {"EP", 330},  {"FH", 169},  {"FJ", 516},
    {"FP", 277},  {"FS", 213},  {"FW", 298},  {"H40", 507}, {"KG4", 105}, {"KH1", 20},  {"KH4", 174}, {"KH5", 197},
    {"KH7K", 138}, {"KH9", 297}, {"KP1", 182}, {"KP5", 43}, {"PJ7", 518}, {"PJ4", 520}, {"PJ5", 519}, {"T30", 301},
    {"T31", 31},  {"T32", 48},  {"T33", 490}, {"VK9C", 38}, {"VK9X", 35}, {"VK9L", 147}, {"VK9N", 189}, {"VK9W", 303},
    {"VP6", 172}, {"VQ9", 33},  {"XF4", 204}, {"YJ", 158},  {"ZK3", 270}, {"ZL7", 34},  {"ZL8", 133}, {"ZL9", 16},
    {"ZS8", 201},
};

// Reading the installed files is costly, so the database is built once for the suite. The tests
// must only look things up, because they share it.
class RealCountryFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new TempHome;
    const QString target = databases(*home) + QStringLiteral("/DXCC.mdb");
    // The outcome is kept instead of being checked here, so that a test can fail with the build's
    // own error text.
    outcome = new RefDataBuilder::Outcome(RefDataBuilder::BuildEntityDatabase(
        QStringLiteral("/usr/share/hamradio-files/cty.csv"), QStringLiteral("/usr/share/hamradio-files/cty.dat"), target));
    DXCCDatabaseModule::OpenDXCCDatabase();
  }
  static void TearDownTestSuite() {
    // Closed first, as the open file lies in the folder that home owns.
    DXCCDatabaseModule::CloseDXCCDatabase();
    delete outcome;
    delete home;
  }
  static TempHome* home;
  static RefDataBuilder::Outcome* outcome;
};
TempHome* RealCountryFilesTest::home = nullptr;
RefDataBuilder::Outcome* RealCountryFilesTest::outcome = nullptr;

TEST_F(RealCountryFilesTest, WellKnownPrefixesResolveToTheirEntities) {
  ASSERT_TRUE(outcome->ok) << outcome->error.toStdString();
  // The installed files must go through without a single complaint, so a new kind of token in an
  // updated file shows up here.
  EXPECT_TRUE(outcome->problems.isEmpty()) << outcome->problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_GT(outcome->rows, 330);
  // Ten characters are the length of a date such as 2023-05-02; the date itself changes with the
  // installed files.
  EXPECT_EQ(outcome->version.size(), 10);
  for (const auto& w : kWellKnown) {
    // A prefix that ends in a digit already has its call area, so 3B8 becomes 3B8QQZ, while DL
    // needs one and becomes DL1QQZ.
    const QString prefix = QLatin1String(w.prefix);
    // A suffix no listed callsign has; Guantanamo's stations have five characters.
    const QString call = prefix == QLatin1String("KG4") ? QStringLiteral("KG4QZ")
                         : prefix + (prefix.back().isDigit() ? QStringLiteral("QQZ") : QStringLiteral("1QQZ"));
    const EntityLookupResult r = DXCCDatabaseModule::Lookup(call);
    EXPECT_EQ(r.CountryCode, QString::number(w.code)) << call.toStdString() << " gave " << r.DXCCPrefix.toStdString();
    EXPECT_FALSE(r.Location.isEmpty()) << call.toStdString();
    // Portable and prefixed forms of the same station stay in the entity.
    EXPECT_EQ(DXCCDatabaseModule::Lookup(call + QStringLiteral("/P")).CountryCode, QString::number(w.code)) << call.toStdString();
  }
  // In front of the slash, F decides over the home call's DL. KG4XYZ has six characters and so is
  // not Guantanamo but K, and a call with /MM belongs to no entity at all.
  EXPECT_EQ(DXCCDatabaseModule::Lookup(QStringLiteral("F/DL1XYZ")).CountryCode, QStringLiteral("227"));
  EXPECT_EQ(DXCCDatabaseModule::Lookup(QStringLiteral("KG4XYZ")).CountryCode, QStringLiteral("291"));
  EXPECT_EQ(DXCCDatabaseModule::Lookup(QStringLiteral("DL1XYZ/MM")).DXCCPrefix, QString());
  EXPECT_EQ(DXCCDatabaseModule::GetDXCCCountry(QStringLiteral("KL7")), QStringLiteral("Alaska"));
}

// If the file cannot be opened, the test is marked failed but goes on with empty text. Latin-1
// maps each byte to one character, so no byte can fail to convert.
QString readLatin1(const char* path) {
  QFile f{QLatin1String(path)};
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
  return QString::fromLatin1(f.readAll());
}

// The calls the comma form's US row lacks: their own zones, and calls of
// other entities' prefixes.
TEST_F(RealCountryFilesTest, CallsOnlyTheColonFormListsKeepTheirEntityAndZones) {
  ASSERT_TRUE(outcome->ok);
  // The calls come in pairs one step apart. AA0O has its own zones, while AA0OX, a letter longer,
  // falls back to those of its prefix; AL4US is listed under 291, while AL4UT goes to 6 by its
  // prefix.
  struct Case {
    const char* call;
    const char* code;
    const char* zones;  // CQ/ITU
  } cases[] = {
      {"AA0O", "291", "5/8"},  {"AA0OX", "291", "4/7"}, {"AL4US", "291", "4/8"}, {"AL4UT", "6", "1/1"},
      {"KH7Z", "291", "5/8"},  {"KH7ZZ", "110", "31/61"}, {"AA4R", "291", "4/8"},  {"K9DR", "291", "4/7"},
  };
  for (const Case& c : cases) {
    const EntityLookupResult r = DXCCDatabaseModule::Lookup(QLatin1String(c.call));
    EXPECT_EQ(r.CountryCode, QLatin1String(c.code)) << c.call;
    // The zones are reached in two steps: Lookup gives a location name with the exceptions in it,
    // and FindLocation reads the row of that name. The ASSERT below guards the dereference of an
    // empty result.
    const auto l = DXCCDatabaseModule::FindLocation(r.Location);
    ASSERT_TRUE(l) << c.call;
    EXPECT_EQ(l->CQZone + QLatin1Char('/') + l->ITUZone, QLatin1String(c.zones)) << c.call;
  }
}

// After a call-area digit swap the swapped call may be another station's
// listed call; the zones come from the prefix, and the station's own listed
// call keeps its zones behind a designator.
TEST_F(RealCountryFilesTest, ARewrittenCallTakesNoOtherStationsZones) {
  // AA8R/4 becomes AA4R after the swap, and AA4R is listed with 4/8; the expected 5/8 shows that
  // the listing was not used. K9DR/7 likewise must not take the 4/8 of K7DR. In K7DR/P and AA0O/75
  // no digit is swapped, so the calls keep their own zones.
  struct Case {
    const char* call;
    const char* zones;  // CQ/ITU
  } cases[] = {
      {"AA8R/4", "5/8"}, {"AA4R", "4/8"}, {"K1LT/8", "4/8"}, {"K8LT", "5/8"},
      {"K9DR/7", "3/6"}, {"K7DR", "4/8"}, {"K7DR/P", "4/8"}, {"AA0O/75", "5/8"},
  };
  for (const Case& c : cases) {
    const EntityLookupResult r = DXCCDatabaseModule::Lookup(QLatin1String(c.call));
    EXPECT_EQ(r.CountryCode, QStringLiteral("291")) << c.call;
    const auto l = DXCCDatabaseModule::FindLocation(r.Location);
    ASSERT_TRUE(l) << c.call;
    EXPECT_EQ(l->CQZone + QLatin1Char('/') + l->ITUZone, QLatin1String(c.zones)) << c.call;
  }
}

TEST_F(RealCountryFilesTest, EqualPartsTakeTheLongerListedPrefix) {
  // Both sides of the slash have the same length, so length cannot tell which is the location.
  // VP2V is a longer listed prefix than the one AA7V matches and wins from either side. DL and OK
  // are equally long, so there the first part wins.
  struct Case {
    const char* call;
    const char* code;
  } cases[] = {
      {"AA7V/VP2V", "65"}, {"VP2V/AA7V", "65"}, {"W1AW/KH6A", "110"}, {"DL1AB/OK1AB", "230"}, {"OK1AB/DL1AB", "503"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DXCCDatabaseModule::Lookup(QLatin1String(c.call)).CountryCode, QLatin1String(c.code)) << c.call;
}

TEST_F(RealCountryFilesTest, EveryListedPrefixAndCallsignFindsItsEntity) {
  ASSERT_TRUE(outcome->ok);
  const CountryFiles::Content csv = CountryFiles::ParseCsv(readLatin1("/usr/share/hamradio-files/cty.csv"));
  const CountryFiles::Content dat = CountryFiles::ParseDat(readLatin1("/usr/share/hamradio-files/cty.dat"));
  // Each entity's entries as the database took them: the colon form's list of it, matched by primary prefix.
  QList<std::pair<int, QList<CountryFiles::Token>>> lists;
  // Starts from the comma form's tokens and replaces them when the colon form has the same entity.
  // Comparing dxcc as well keeps a "*" row from being paired with an ordinary one. The expected
  // code is the comma form's, because the colon form has none.
  for (const CountryFiles::Entity& e : csv.entities) {
    lists.append({e.code, e.tokens});
    for (const CountryFiles::Entity& d : dat.entities)
      if (d.dxcc == e.dxcc && d.primaryPrefix.compare(e.primaryPrefix, Qt::CaseInsensitive) == 0)
        lists.last().second = d.tokens;
  }
  // Collected over all the lists before anything is checked, since the callsign may belong to a
  // different entity from the one that lists the same text as a prefix.
  QSet<QString> callsigns;  // a prefix that is also a whole callsign is that callsign's
  for (const auto& [code, tokens] : lists)
    for (const CountryFiles::Token& t : tokens)
      if (t.exact) callsigns.insert(t.text);
  int checked = 0;
  QStringList wrong;
  for (const auto& [code, tokens] : lists) {
    for (const CountryFiles::Token& t : tokens) {
      if (!t.exact && callsigns.contains(t.text)) continue;
      // The part after the last "/", or the whole token when there is none: lastIndexOf then gives
      // -1, and mid(0) returns everything. N2NL/MM gives "mm".
      const QString lower = t.text.mid(t.text.lastIndexOf(QLatin1Char('/')) + 1).toLower();
      // KG4 as a bare prefix has no single answer, since the length of the call decides. Calls
      // whose last part begins with MM or AM are passed over too; that includes unslashed calls
      // with these first letters.
      if (t.text == QLatin1String("KG4") || (t.exact && (lower.startsWith(QLatin1String("mm")) ||
                                                         lower.startsWith(QLatin1String("am")))))
        continue;
      // A listed callsign goes through the full lookup, but a bare prefix is no complete call and
      // is given to GetPrefix directly.
      const EntityLookupResult r =
          t.exact ? DXCCDatabaseModule::Lookup(t.text) : DXCCDatabaseModule::GetPrefix(t.text, false);
      ++checked;
      if (r.CountryCode != QString::number(code)) wrong << t.text + QStringLiteral(" -> ") + r.DXCCPrefix;
    }
  }
  // Without a floor the test would also pass if the files were empty or the conditions above
  // skipped nearly everything.
  EXPECT_GT(checked, 25000);
  // Mismatches are gathered and shown together, the first 40 by name, so one run reveals a pattern
  // instead of a single token.
  EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << ": " << wrong.mid(0, 40).join(QStringLiteral(", ")).toStdString();
}

}  // namespace
