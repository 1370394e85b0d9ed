// The script Date over a host clock that the tests set: the calendar
// helpers against an independent day count, the derivation of one record
// from the other across month and year ends, the getters and setters
// through script calls, the text form, and the mends (methods on another
// object, names outside their tables, the hour difference across a month).
#include "target/external/kel/source/Kel/KelObject/KelDate.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

namespace {

// Feeds made-up local and UTC records to KelDate through a replaced clock callback and checks what
// the object stores, answers and prints. SetUp installs the callback, fills the two static records
// and makes m_probe. A date takes its records when it is constructed, so a test that wants another
// time must change sLocal and sUTC before it calls NewDate. Call finds the native method on
// m_probe but runs it on whatever value the test passes, which lets foreign objects and null reach
// the same functions. The statics outlive a test, so SetUp sets them again.
struct DateHostClock {
    static inline KelSysClock sLocal{};
    static inline KelSysClock sUTC{};
    static inline bool sAskedWithZeros = true;

    // The flag chooses the record: non-zero copies sLocal, zero copies sUTC.
    static void Fill(KelSysClock* clock, unsigned char local)
    {
        const KelSysClock zero{};
        // The flag is lowered here and never raised, so one call with a non-zero record is
        // remembered until SetUp sets it back to true.
        if (std::memcmp(clock, &zero, sizeof zero) != 0) sAskedWithZeros = false;
        *clock = local ? sLocal : sUTC;
    }
    // Writes nothing to the record, so the date is left with exactly what it passed in. It stands
    // for a host that gives no time.
    static void LeaveUntouched(KelSysClock* clock, unsigned char)
    {
        const KelSysClock zero{};
        if (std::memcmp(clock, &zero, sizeof zero) != 0) sAskedWithZeros = false;
    }
};

// Second, minute, hour, date, month (from 0), year, hundredths.
KelSysClock Clock(int32_t sec, int32_t min, int32_t hour, int32_t date, int32_t month, int32_t year,
                  int32_t hundredths = 0)
{
    KelSysClock clock{};
    clock.Second = sec;
    clock.Minute = min;
    clock.Hour = hour;
    clock.Date = date;
    clock.Month = month;
    clock.Year = year;
    clock.Hundredths = hundredths;
    return clock;
}

std::string Text(const KelSysClock& c)
{
    return std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Date) + " " +
           std::to_string(c.Hour) + ":" + std::to_string(c.Minute) + ":" + std::to_string(c.Second) + "." +
           std::to_string(c.Hundredths);
}

// Days since 1 January 1970 by a plain count, for checking the Doomsday rule.
int64_t DaysSince1970(int32_t year, int32_t month, int32_t date)
{
    // The count leans on the leap year and month length helpers, which have their own test below.
    // 1 January 1970 gives 0 + 1 - 1 = 0, and 31 December 1969 gives -365 + 334 + 31 - 1 = -1.
    int64_t days = 0;
    // At most one of the two year loops runs: this one for years after 1970, the next for years
    // before it.
    for (int32_t y = 1970; y < year; ++y) days += dateIsYearLeap(y) ? 366 : 365;
    for (int32_t y = year; y < 1970; ++y) days -= dateIsYearLeap(y) ? 366 : 365;
    for (int32_t m = 0; m < month; ++m) days += dateGetNumDaysInMonth(m, year);
    return days + date - 1;
}

class KelDateTest : public KelScriptRunTest {
protected:
    void SetUp() override
    {
        KelScriptRunTest::SetUp();
        gKelFuncs.pfnGetRealTimeClock = DateHostClock::Fill;
        DateHostClock::sAskedWithZeros = true;
        // 5 January 2008, 9:03:07.42 local, one hour ahead.
        DateHostClock::sLocal = Clock(7, 3, 9, 5, 0, 2008, 42);
        // UTC is one hour behind local, which is where the hour difference of 1, the offset of 60
        // minutes and the text GMT+0100 in the tests come from.
        DateHostClock::sUTC = Clock(7, 3, 8, 5, 0, 2008, 42);
        // Made last, because the constructor already reads the clock records set above.
        m_probe = NewDate();
    }

    // A Date as `new Date()` makes it, held until the test ends.
    KelDate* NewDate() { return Held(new KelDate(-1, -1, -1, -1, -1, -1, -1)); }

    // Calls a Date method with integer arguments (the first on top) on this.
    std::string Call(KelValue* thisValue, const char* method, std::initializer_list<int32_t> arguments = {})
    {
        const OvStringC name(method);
        // Looked up on m_probe and not on thisValue, so a method can be run on null or on an
        // object that has no such member.
        KelValue* const function = m_probe->objectMemberLookup(m_probe, &name);
        if (function == nullptr || !function->isNativeFunction()) return "<no method>";
        // Pushed in reverse so that the first argument ends on top: {2010, 11, 31} goes on as 31,
        // 11, 2010.
        for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) {
            gKelActionInterpreter.stackPush(KelInteger::Create(*it));
        }
        const KelValue* const result =
            function->c_nativefunction()->pFunc(thisValue, static_cast<int>(arguments.size()));
        // The arguments are still on the stack after the native call, so the same number that was
        // pushed is taken off here to leave it as it was found.
        gKelActionInterpreter.stackPop(static_cast<int>(arguments.size()));
        return Describe(result);
    }

    // Where the method objects are looked up.
    KelDate* m_probe = nullptr;
};

TEST_F(KelDateTest, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(dateIsYearLeap(2008));
    EXPECT_TRUE(dateIsYearLeap(2000));
    // A century year is a leap year only when 400 divides it, so 1900 is not one while 2000 is.
    EXPECT_FALSE(dateIsYearLeap(1900));
    EXPECT_FALSE(dateIsYearLeap(2007));
    // Months count from 0, so {1, 2008, 29} is February of a leap year. The last three rows,
    // months 12, -1 and 14, lie outside the year and must still answer 31.
    const struct {
        int32_t month, year, days;
    } cases[] = {
        {0, 2007, 31}, {1, 2007, 28}, {1, 2008, 29}, {1, 1900, 28}, {2, 2007, 31}, {3, 2007, 30},
        {5, 2007, 30}, {6, 2007, 31}, {7, 2007, 31}, {8, 2007, 30}, {10, 2007, 30}, {11, 2007, 31},
        {12, 2007, 31}, {-1, 2007, 31}, {14, 2008, 31},
    };
    for (const auto& c : cases) EXPECT_EQ(dateGetNumDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST_F(KelDateTest, DayOfWeekFollowsTheCalendarFor1800To2299)
{
    // Days of the week count from Sunday as 0, so 6 is a Saturday and 5 a Friday.
    EXPECT_EQ(getDayOfWeek(2008, 0, 5), 6);
    EXPECT_EQ(getDayOfWeek(2000, 0, 1), 6);
    EXPECT_EQ(getDayOfWeek(2008, 1, 29), 5);
    // 1 January 1970 was a Thursday.
    for (int32_t year = 1800; year < 2300; ++year) {
        for (int32_t month = 0; month < 12; ++month) {
            for (int32_t date = 1; date <= dateGetNumDaysInMonth(month, year); ++date) {
                // Day 0 was a Thursday, weekday 4, hence the + 4. The remainder keeps the sign of
                // a negative count, so 7 is added and the remainder taken again: day -5 gives -1,
                // then 6, a Saturday.
                const int64_t expected = ((DaysSince1970(year, month, date) + 4) % 7 + 7) % 7;
                // An assertion, so the first wrong day ends the test instead of reporting failures
                // for up to some 182,000 days.
                ASSERT_EQ(getDayOfWeek(year, month, date), expected) << year << "-" << month << "-" << date;
            }
        }
    }
}

TEST_F(KelDateTest, DayOfWeekOfMonthsOutsideTheYear)
{
    EXPECT_EQ(getDayOfWeek(2008, -2, 1), -1) << "a negative doomsday";
    EXPECT_EQ(getDayOfWeek(2008, -1, 1), 6) << "month -1 has doomsday 0";
    // For month 14 the test asks for some weekday from 0 to 6, without fixing which.
    EXPECT_GE(getDayOfWeek(2008, 14, 1), 0);
    EXPECT_LE(getDayOfWeek(2008, 14, 1), 6);
}

TEST_F(KelDateTest, SetDatesCarriesAcrossDayMonthAndYearEnds)
{
    const struct {
        KelSysClock from;
        // Hours taken away from the first record: 1 turns 0:30 on 1 March 2008 into 23:30 on 29
        // February, and -3 turns 23:06 on 28 February into 2:06 on the 29th.
        int32_t difference;
        KelSysClock to;
    } cases[] = {
        {Clock(0, 30, 0, 1, 2, 2008), 1, Clock(0, 30, 23, 29, 1, 2008)},
        {Clock(0, 30, 23, 31, 11, 2007), -1, Clock(0, 30, 0, 1, 0, 2008)},
        {Clock(0, 30, 0, 1, 2, 2007), 1, Clock(0, 30, 23, 28, 1, 2007)},
        {Clock(0, 30, 0, 1, 0, 2008), 2, Clock(0, 30, 22, 31, 11, 2007)},
        {Clock(5, 6, 23, 28, 1, 2008, 9), -3, Clock(5, 6, 2, 29, 1, 2008, 9)},
        {Clock(0, 0, 23, 29, 1, 2008), -3, Clock(0, 0, 2, 1, 2, 2008)},
        {Clock(0, 0, 12, 15, 5, 2008), 5, Clock(0, 0, 7, 15, 5, 2008)},
        {Clock(0, 0, 12, 15, 5, 2008), 0, Clock(0, 0, 12, 15, 5, 2008)},
    };
    for (const auto& c : cases) {
        // Starts from zeros, so minutes, seconds and hundredths that match afterwards must have
        // been carried over by setDates.
        KelSysClock to{};
        KelDate::setDates(c.from, to, c.difference);
        EXPECT_EQ(Text(to), Text(c.to)) << Text(c.from) << " less " << c.difference << " hours";
    }
}

TEST_F(KelDateTest, GettersReadTheRecordsTheClockGave)
{
    KelDate* const date = NewDate();
    // The results are in the form Describe gives, with i: before an integer. getYear counts from
    // 1900, so 2008 gives 108, and the milliseconds getters return the hundredths field unscaled,
    // 42.
    const struct {
        const char* method;
        const char* result;
    } cases[] = {
        {"getDate", "i:5"},     {"getFullYear", "i:2008"},   {"getHours", "i:9"},         {"getMinutes", "i:3"},
        {"getMonth", "i:0"},    {"getSeconds", "i:7"},       {"getMilliseconds", "i:42"}, {"getDay", "i:6"},
        {"getYear", "i:108"},   {"getUTCHours", "i:8"},      {"getUTCDate", "i:5"},       {"getUTCDay", "i:6"},
        {"getTime", "i:0"},     {"getTimezoneOffset", "i:60"}, {"UTC", "undefined"},
        {"getUTCMilliseconds", "i:42"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(date, c.method), c.result) << c.method;
}

TEST_F(KelDateTest, TheClockIsReadOnceFromZeroedRecords)
{
    KelDate* const date = NewDate();
    DateHostClock::sLocal = Clock(0, 0, 0, 1, 1, 1999);
    EXPECT_EQ(Call(date, "getFullYear"), "i:2008") << "a Date never reads the clock again";
    EXPECT_TRUE(DateHostClock::sAskedWithZeros);

    gKelFuncs.pfnGetRealTimeClock = DateHostClock::LeaveUntouched;
    KelDate* const untouched = NewDate();
    EXPECT_TRUE(DateHostClock::sAskedWithZeros);
    // With nothing written by the host, both records stay zero, and equal records give an hour
    // difference of 0.
    EXPECT_EQ(Text(untouched->mTM), Text(KelSysClock{}));
    EXPECT_EQ(untouched->hourDiff, 0);
}

TEST_F(KelDateTest, TimezoneOffsetIsNeverNegative)
{
    EXPECT_EQ(Call(NewDate(), "getTimezoneOffset"), "i:60");
    // Local hour 9 less UTC hour 10 is -1. The sign stays in hourDiff, while the script getter
    // answers 60 minutes, the same as for a clock one hour ahead.
    DateHostClock::sUTC = Clock(7, 3, 10, 5, 0, 2008);
    KelDate* const behind = NewDate();
    EXPECT_EQ(behind->hourDiff, -1);
    EXPECT_EQ(Call(behind, "getTimezoneOffset"), "i:60");
}

// The console counted only day-of-month and hours: -47 here.
TEST_F(KelDateTest, HourDifferenceAcrossAMonthEndCountsCalendarDays)
{
    DateHostClock::sLocal = Clock(0, 30, 0, 1, 2, 2008);
    DateHostClock::sUTC = Clock(0, 30, 23, 29, 1, 2008);
    KelDate* const date = NewDate();
    // The hours alone give 0 - 23 = -23. The local date is the next calendar day, which adds 24
    // and makes 1.
    EXPECT_EQ(date->hourDiff, 1);
    EXPECT_EQ(Text(date->mTMU), Text(Clock(0, 30, 23, 29, 1, 2008)));

    const struct {
        KelSysClock local, utc;
        // Worked the same way: 10:00 on 1 March against 21:00 on 28 February is 10 - 21 + 24 = 13,
        // and 14:00 on 30 April against 2:00 on 1 May is 14 - 2 - 24 = -12.
        int32_t hourDiff;
    } cases[] = {
        {Clock(0, 30, 23, 31, 11, 2007), Clock(0, 30, 0, 1, 0, 2008), -1},
        {Clock(0, 30, 0, 1, 0, 2008), Clock(0, 30, 23, 31, 11, 2007), 1},
        {Clock(0, 0, 10, 1, 2, 2007), Clock(0, 0, 21, 28, 1, 2007), 13},
        {Clock(0, 0, 14, 30, 3, 2008), Clock(0, 0, 2, 1, 4, 2008), -12},
        {Clock(0, 0, 5, 15, 6, 2008), Clock(0, 0, 5, 15, 6, 2008), 0},
    };
    for (const auto& c : cases) {
        DateHostClock::sLocal = c.local;
        DateHostClock::sUTC = c.utc;
        KelDate* const made = NewDate();
        EXPECT_EQ(made->hourDiff, c.hourDiff) << Text(c.local) << " against " << Text(c.utc);
        EXPECT_EQ(Text(made->mTMU), Text(c.utc)) << "derived back from the local record";
    }
}

TEST_F(KelDateTest, SettersChangeOneRecordAndDeriveTheOther)
{
    KelDate* const date = NewDate();
    // The steps build on one another, so their order matters. Local 0:03 on 5 January less the one
    // hour puts the UTC record at 23:03 on the 4th.
    EXPECT_EQ(Call(date, "setHours", {0}), "i:0");
    EXPECT_EQ(Text(date->mTMU), Text(Clock(7, 3, 23, 4, 0, 2008, 42)));
    EXPECT_EQ(Call(date, "setUTCHours", {23}), "i:0");
    EXPECT_EQ(Text(date->mTM), Text(Clock(7, 3, 0, 5, 0, 2008, 42)));
    // The arguments are year, month and date. 23:03 UTC on 31 December 2010 plus one hour carries
    // the local record through day, month and year to 1 January 2011.
    EXPECT_EQ(Call(date, "setUTCFullYear", {2010, 11, 31}), "i:0");
    EXPECT_EQ(Text(date->mTM), Text(Clock(7, 3, 0, 1, 0, 2011, 42)));
    EXPECT_EQ(Call(date, "setFullYear", {2009, 6}), "i:0");
    EXPECT_EQ(Text(date->mTM), Text(Clock(7, 3, 0, 1, 6, 2009, 42))) << "two arguments leave the date";
    EXPECT_EQ(Call(date, "setMilliseconds", {99}), "i:0");
    EXPECT_EQ(Call(date, "getUTCMilliseconds"), "i:99");
    EXPECT_EQ(Call(date, "setUTCMinutes", {59}), "i:0");
    EXPECT_EQ(Call(date, "getMinutes"), "i:59");
    EXPECT_EQ(Call(date, "setMonth", {14}), "i:0") << "no range check";
    EXPECT_EQ(Call(date, "getMonth"), "i:14");

    // The year is stored as given, so getYear then answers 99 - 1900 = -1801.
    EXPECT_EQ(Call(date, "setYear", {99}), "i:0");
    EXPECT_EQ(Call(date, "getFullYear"), "i:99") << "setYear adds no 1900";
    EXPECT_EQ(Call(date, "getYear"), "i:-1801");
}

TEST_F(KelDateTest, SettersWithoutArgumentsAndSetTimeChangeNothing)
{
    KelDate* const date = NewDate();
    // Both records are joined, so a change in either one shows in the comparison.
    const std::string before = Text(date->mTM) + Text(date->mTMU);
    for (const char* setter : {"setDate", "setFullYear", "setHours", "setUTCSeconds", "setUTCFullYear", "setYear"}) {
        EXPECT_EQ(Call(date, setter), "undefined") << setter;
    }
    EXPECT_EQ(Call(date, "setTime", {5}), "i:0");
    EXPECT_EQ(Text(date->mTM) + Text(date->mTMU), before);
}

TEST_F(KelDateTest, TheTextFormIsFixedEnglish)
{
    OvStringC text;
    NewDate()->toString(text);
    EXPECT_STREQ(text.c_str(), "Sat Jan 5 09:03:07 GMT+0100 2008");

    DateHostClock::sLocal = Clock(9, 8, 7, 14, 6, 2008);
    // Local 7 less UTC 17 is -10 hours, printed as GMT-1000. Hour, minute and second are padded to
    // two digits.
    DateHostClock::sUTC = Clock(9, 8, 17, 14, 6, 2008);
    KelDate* const july = NewDate();
    july->toString(text);
    EXPECT_STREQ(text.c_str(), "Mon Jly 14 07:08:09 GMT-1000 2008");
    EXPECT_EQ(Call(july, "toString"), "s:Mon Jly 14 07:08:09 GMT-1000 2008");

    // Called through the base type, to show that code holding a plain value gets the date's own
    // text.
    static_cast<const KelValue*>(july)->toString(text);
    EXPECT_STREQ(text.c_str(), "Mon Jly 14 07:08:09 GMT-1000 2008") << "the value's text is the date's";
}

// The console indexed its name tables with whatever the fields held.
TEST_F(KelDateTest, NamesOutsideTheirTablesAreEmpty)
{
    KelDate* const date = NewDate();
    Call(date, "setMonth", {14});
    OvStringC text;
    date->toString(text);
    // After the three letters of the weekday come a space, an empty month name, another space and
    // the date, so the three characters from index 3 are two spaces and a 5.
    EXPECT_EQ(std::string(text.c_str()).substr(3, 3), "  5") << text.c_str();

    // Month -2 leaves both names empty, so the text begins with the two separating spaces.
    Call(date, "setMonth", {-2});
    date->toString(text);
    EXPECT_STREQ(text.c_str(), "  5 09:03:07 GMT+0100 2008") << "getDayOfWeek's -1 names no day";
}

// The console read fields the other object lacks.
TEST_F(KelDateTest, MethodsOnAnotherObjectAnswerUndefined)
{
    KelObject* const other = Held(new KelObject(KelVFT_Object, 8));
    for (const char* method : {"getDate", "getDay", "getTime", "getTimezoneOffset", "setHours", "toString", "UTC"}) {
        // An argument is passed so that a setter cannot answer undefined merely because it was
        // given none.
        EXPECT_EQ(Call(other, method, {1}), "undefined") << method;
    }
    EXPECT_EQ(Call(nullptr, "getDate"), "undefined");
}

TEST_F(KelDateTest, MemberNamesAreExact)
{
    KelDate* const date = NewDate();
    const OvStringC exact("getDate"), wrongCase("getdate"), other("getDates");
    KelValue* const method = date->objectMemberLookup(date, &exact);
    ASSERT_NE(method, nullptr);
    // Asking twice must give the same pointer, not a second function object.
    EXPECT_EQ(date->objectMemberLookup(date, &exact), method) << "one method object";
    EXPECT_EQ(date->objectMemberLookup(date, &wrongCase), nullptr);
    EXPECT_EQ(date->objectMemberLookup(date, &other), nullptr);
    EXPECT_EQ(date->objectMemberLookup(nullptr, &exact), nullptr);
}

TEST_F(KelDateTest, ScriptsMakeDatesWithNewAndCallTheirMethods)
{
    // new Date(2008, 0) keeps the clock's day, time and milliseconds.
    DateHostClock::sLocal = Clock(7, 3, 9, 14, 6, 2007, 42);
    DateHostClock::sUTC = Clock(7, 3, 8, 14, 6, 2007, 42);
    // The last push is on top: the class name, then the argument count 2, then the year 2008, then
    // the month 0. The text is part of every script below that uses it, so each of those runs
    // makes its own date.
    const std::string made = " Push i:0 i:2008 i:2 s:\"Date\"\n NewObject\n";
    EXPECT_EQ(Run(MethodLines(made, "getMonth", {})), "i:0");
    EXPECT_EQ(Run(MethodLines(made, "getFullYear", {})), "i:2008");
    EXPECT_EQ(Run(MethodLines(made, "getDate", {})), "i:14");
    EXPECT_EQ(Run(MethodLines(made, "getHours", {})), "i:9");
    EXPECT_EQ(Run(MethodLines(made, "getMilliseconds", {})), "i:42");
    EXPECT_EQ(Run(MethodLines(made, "getUTCHours", {})), "i:8");
    EXPECT_EQ(Run(MethodLines(" Push i:0 s:\"Date\"\n NewObject\n", "toString", {})),
              "s:Sat Jly 14 09:03:07 GMT+0100 2007");
    // Seven arguments replace all the local fields, month 2 being March, but the hour difference
    // is still the clock's, hence GMT+0100. Add2 with a string turns the date into its text.
    EXPECT_EQ(Run(" Push i:7 i:6 i:5 i:4 i:3 i:2 i:2001 i:7 s:\"Date\"\n NewObject\n Push s:\"\"\n Add2"),
              "s:Sat Mar 3 04:05:06 GMT+0100 2001");
    EXPECT_TRUE(m_balanced);
}

}  // namespace
