// Date's methods read their arguments from the operand stack (argument i at
// depth i) as integers. Setters store what they are given without a range
// check; the derivation and the text form cope with any field value.
#include "target/external/kel/source/Kel/KelObject/KelDate.h"

#include "common/base/core/Numeric.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

using D = KelDate;

// Names match in exact case. The ids are the enum's, so the order of the rows here does not
// matter.
constexpr KelMemberIndexEntry kDateMembers[] = {
    {"getDate", D::kGetDate},
    {"getDay", D::kGetDay},
    {"getFullYear", D::kGetFullYear},
    {"getHours", D::kGetHours},
    {"getMilliseconds", D::kGetMilliseconds},
    {"getMinutes", D::kGetMinutes},
    {"getMonth", D::kGetMonth},
    {"getSeconds", D::kGetSeconds},
    {"getTime", D::kGetTime},
    {"getTimezoneOffset", D::kGetTimezoneOffset},
    {"getUTCDate", D::kGetUTCDate},
    {"getUTCDay", D::kGetUTCDay},
    {"getUTCFullYear", D::kGetUTCFullYear},
    {"getUTCHours", D::kGetUTCHours},
    {"getUTCMilliseconds", D::kGetUTCMilliseconds},
    {"getUTCMinutes", D::kGetUTCMinutes},
    {"getUTCMonth", D::kGetUTCMonth},
    {"getUTCSeconds", D::kGetUTCSeconds},
    {"getYear", D::kGetYear},
    {"setDate", D::kSetDate},
    {"setFullYear", D::kSetFullYear},
    {"setHours", D::kSetHours},
    {"setMilliseconds", D::kSetMilliseconds},
    {"setMinutes", D::kSetMinutes},
    {"setMonth", D::kSetMonth},
    {"setSeconds", D::kSetSeconds},
    {"setTime", D::kSetTime},
    {"setUTCDate", D::kSetUTCDate},
    {"setUTCFullYear", D::kSetUTCFullYear},
    {"setUTCHours", D::kSetUTCHours},
    {"setUTCMilliseconds", D::kSetUTCMilliseconds},
    {"setUTCMinutes", D::kSetUTCMinutes},
    {"setUTCMonth", D::kSetUTCMonth},
    {"setUTCSeconds", D::kSetUTCSeconds},
    {"setYear", D::kSetYear},
    {"toString", D::kToString},
    {"UTC", D::kUTC},
};
constexpr KelMemberIndex kDateIndex{kDateMembers};

// kUTC is the last id and the first is 1, so its value, 37, is also the number of methods.
constexpr int kDateMethods = D::kUTC;
constinit KelNativeMethods<kDateMethods> sDateMethods{KelNativeClass_Date};

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jly", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Weekdays (0 is Sunday) of the anchor days of the 1900s, 2000s, 2100s and 2200s. The Gregorian
// calendar repeats every 400 years, so four entries cover every century.
constexpr int32_t kCenturyAnchors[] = {3, 2, 0, 5};

// Setters can leave any number in a field; a name outside its table is empty.
template <size_t N>
const char* NameAt(const char* const (&names)[N], int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}

int32_t Magnitude(int32_t value)
{
    // Negates in unsigned arithmetic, since negating the lowest int32_t directly would overflow;
    // that one value comes back unchanged, still negative.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

// Days since 1 March of year 0, for any month number (carried into the year).
int64_t CalendarDay(const KelSysClock& clock)
{
    // Folds the month into 0 to 11 and moves whole years into the year: month -1 becomes 11 with
    // (-1 - 11) / 12 = -1 year, and month 12 becomes 0 with one year more.
    const int64_t month = ((clock.Month % 12) + 12) % 12;
    int64_t year = clock.Year + (static_cast<int64_t>(clock.Month) - month) / 12;
    // January and February count as the end of the previous year, so a leap day is the last day of
    // its year and shifts no later month.
    if (month < 2) --year;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down:
    // year -1 gives era -1 and yearOfEra 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Days before the month, counted from March: April is 1 here and gives (153 + 2) / 5 = 31.
    const int64_t dayOfYear = (153 * ((month + 10) % 12) + 2) / 5 + clock.Date - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

// The console compared only the day-of-month and hour fields, so clocks read
// across a month's end came out 47 hours apart; whole calendar days are
// counted instead.
int32_t HoursAhead(const KelSysClock& local, const KelSysClock& utc)
{
    // With local at 1 February 01:00 and UTC at 31 January 23:00, days is 1 and the result is 24 +
    // 1 - 23 = 2.
    const int64_t days = CalendarDay(local) - CalendarDay(utc);
    return static_cast<int32_t>(days * 24 + local.Hour - utc.Hour);
}

void ReadClock(KelSysClock& clock, bool local)
{
    // The game's host leaves the record as it is, so it must start defined.
    clock = KelSysClock{};
    // Without a host clock both records stay all zero, which makes hourDiff 0.
    if (gKelFuncs.pfnGetRealTimeClock != nullptr) gKelFuncs.pfnGetRealTimeClock(&clock, local ? 1 : 0);
}

int32_t IntegerArgument(int i)
{
    return gKelActionInterpreter.taggedAt(i).toInteger();
}

KelValue* Integer(int32_t value)
{
    return KelInteger::Create(value);
}

// Maps a getter or setter id to the field it works on; the caller picks the local or UTC record.
// The default serves the seconds ids, so an id for another field needs its own case.
int32_t KelSysClock::*FieldOf(int32_t id)
{
    switch (id) {
        case D::kGetDate:
        case D::kGetUTCDate:
        case D::kSetDate:
        case D::kSetUTCDate:
            return &KelSysClock::Date;
        case D::kGetFullYear:
        case D::kGetUTCFullYear:
        case D::kSetYear:
            return &KelSysClock::Year;
        case D::kGetHours:
        case D::kGetUTCHours:
        case D::kSetHours:
        case D::kSetUTCHours:
            return &KelSysClock::Hour;
        case D::kGetMilliseconds:
        case D::kGetUTCMilliseconds:
        case D::kSetMilliseconds:
        case D::kSetUTCMilliseconds:
            return &KelSysClock::Hundredths;
        case D::kGetMinutes:
        case D::kGetUTCMinutes:
        case D::kSetMinutes:
        case D::kSetUTCMinutes:
            return &KelSysClock::Minute;
        case D::kGetMonth:
        case D::kGetUTCMonth:
        case D::kSetMonth:
        case D::kSetUTCMonth:
            return &KelSysClock::Month;
        default:
            return &KelSysClock::Second;
    }
}

bool IsUTCMethod(int32_t id)
{
    // Relies on the enum keeping the UTC getters together and the UTC setters together; an id
    // placed inside either run counts as UTC.
    return (id >= D::kGetUTCDate && id <= D::kGetUTCSeconds) || (id >= D::kSetUTCDate && id <= D::kSetUTCSeconds);
}

// Changes the record the setter names and derives the other one.
KelValue* Set(KelDate& date, int32_t id, int nArgs)
{
    if (nArgs < 1) return gpUndefinedValue;
    const bool utc = IsUTCMethod(id);
    KelSysClock& record = utc ? date.mTMU : date.mTM;
    if (id == D::kSetFullYear || id == D::kSetUTCFullYear) {
        record.Year = IntegerArgument(0);
        if (nArgs >= 2) record.Month = IntegerArgument(1);
        if (nArgs >= 3) record.Date = IntegerArgument(2);
    } else {
        record.*FieldOf(id) = IntegerArgument(0);
    }
    // setDates subtracts the difference, so going from UTC to local needs it negated: with
    // hourDiff 1, a UTC hour of 23 becomes 23 - (-1) = 24, which is hour 0 of the next local day.
    if (utc) {
        KelDate::setDates(date.mTMU, date.mTM, static_cast<int32_t>(0u - static_cast<uint32_t>(date.hourDiff)));
    } else {
        KelDate::setDates(date.mTM, date.mTMU, date.hourDiff);
    }
    return Integer(0);
}

KelValue* Call(int32_t id, KelValue* thisValue, int nArgs)
{
    if (thisValue == nullptr || !thisValue->isDate()) return gpUndefinedValue;
    KelDate& date = *static_cast<KelDate*>(thisValue);
    switch (id) {
        case D::kGetDay:
            return Integer(getDayOfWeek(date.mTM.Year, date.mTM.Month, date.mTM.Date));
        case D::kGetUTCDay:
            return Integer(getDayOfWeek(date.mTMU.Year, date.mTMU.Month, date.mTMU.Date));
        case D::kGetYear:
            return Integer(date.mTM.Year - 1900);
        case D::kGetTime:
        case D::kSetTime:
            return Integer(0);
        case D::kGetTimezoneOffset:
            return Integer(Magnitude(date.hourDiff) * 60);
        case D::kToString: {
            KelString* const text = KelString::Create();
            date.toString(text->str);
            return text;
        }
        case D::kUTC:
            return gpUndefinedValue;
        default:
            break;
    }
    // toString and UTC, whose ids are higher still, have already returned, so an id from kSetDate
    // up is a setter here.
    if (id >= D::kSetDate) return Set(date, id, nArgs);
    return Integer(IsUTCMethod(id) ? date.mTMU.*FieldOf(id) : date.mTM.*FieldOf(id));
}

// An entry receives only this and the argument count, so each id gets its own instantiation that
// carries the id as a constant.
template <int32_t Id>
KelValue* DateMethod(KelValue* thisValue, int nArgs)
{
    return Call(Id, thisValue, nArgs);
}

template <size_t... I>
constexpr auto MakeEntries(std::index_sequence<I...>)
{
    return std::array<KelNativeFunction::Entry, sizeof...(I)>{DateMethod<static_cast<int32_t>(I + 1)>...};
}
constexpr auto kEntries = MakeEntries(std::make_index_sequence<kDateMethods>());

}  // namespace

bool dateIsYearLeap(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t dateGetNumDaysInMonth(int32_t month, int32_t year)
{
    switch (month) {
        case 1:
            return dateIsYearLeap(year) ? 29 : 28;
        case 3:
        case 5:
        case 8:
        case 10:
            return 30;
        default:
            return 31;
    }
}

// The Doomsday rule, with the console's truncating remainders.
int32_t getDayOfWeek(int32_t year, int32_t month, int32_t date)
{
    // Traced for 5 January 2008: century 20 picks anchor 2, yy is 8 and the leap January's
    // doomsday is 32. The date is raised to 33, quarter is 2, and (8 + 2 + 2) % 7 = 5 plus (33 -
    // 32) % 7 = 1 gives 6, Saturday.
    const int32_t century = year / 100;
    // The double remainder keeps the index in 0 to 3 for centuries before 19: 18 gives -1, then 3.
    const int32_t anchor = kCenturyAnchors[(((century - 19) % 4) + 4) % 4];
    const int32_t yy = year - 100 * century;
    const bool leap = dateIsYearLeap(year);
    int32_t doomsday = 0;
    // Each case is a day of that month that falls on the year's anchor weekday. The default covers
    // April, June, August, October and December, where day and month number agree (4/4, 6/6),
    // hence month + 1.
    switch (month) {
        case 0:
            doomsday = leap ? 32 : 31;
            break;
        case 1:
            doomsday = leap ? 29 : 28;
            break;
        case 2:
            doomsday = 7;
            break;
        case 4:
            doomsday = 9;
            break;
        case 6:
            doomsday = 11;
            break;
        case 8:
            doomsday = 5;
            break;
        case 10:
            doomsday = 7;
            break;
        default:
            doomsday = month + 1;
            break;
    }
    if (anchor < 0 || doomsday < 0) return -1;
    // Moves an earlier date forward by whole weeks until it is past the doomsday, so the remainder
    // below is not negative; the weekday stays the same.
    if (doomsday > date) date = doomsday + (7 - ((doomsday - date) % 7));
    const int32_t quarter = ConsoleFloatToS32(std::floor(static_cast<float>(yy) * 0.25f));
    return (((yy + quarter + anchor) % 7) + ((date - doomsday) % 7)) % 7;
}

KelDate::KelDate(int32_t year, int32_t month, int32_t date, int32_t hours, int32_t minutes, int32_t seconds,
                 int32_t hundredths)
    : KelObject(KelVFT_Date, 8), mTM(), mTMU(), hourDiff(0)
{
    // Both clocks are read before any argument is applied, because hourDiff must compare the
    // host's two readings and not a date the script gave.
    ReadClock(mTM, true);
    ReadClock(mTMU, false);
    hourDiff = HoursAhead(mTM, mTMU);
    const std::pair<int32_t, int32_t KelSysClock::*> given[] = {
        {year, &KelSysClock::Year},       {month, &KelSysClock::Month},     {date, &KelSysClock::Date},
        {hours, &KelSysClock::Hour},      {minutes, &KelSysClock::Minute}, {seconds, &KelSysClock::Second},
        {hundredths, &KelSysClock::Hundredths},
    };
    for (const auto& [value, field] : given) {
        if (value != -1) mTM.*field = value;
    }
    // Replaces the calendar and time fields of mTMU; its clock reading served only to find
    // hourDiff.
    setDates(mTM, mTMU, hourDiff);
}

void KelDate::setDates(const KelSysClock& from, KelSysClock& to, int32_t difference)
{
    to.Year = from.Year;
    to.Month = from.Month;
    to.Date = from.Date;
    const int32_t hour = from.Hour - difference;
    // 31 December 23:00 with a difference of -1 gives hour 24: Hour becomes 0, Date 32 exceeds 31
    // and becomes 1, Month 12 becomes 0, and Year goes up.
    if (hour > 23) {
        to.Hour = hour % 24;
        ++to.Date;
        if (to.Date > dateGetNumDaysInMonth(from.Month, from.Year)) {
            to.Date = 1;
            ++to.Month;
            if (to.Month > 11) {
                to.Month = 0;
                ++to.Year;
            }
        }
    } else if (hour < 0) {
        // 1 March 2008 00:00 with a difference of 1 gives hour -1, so 23 on day 0, which becomes
        // 29 February. Month and Year must be settled before the day count is asked for, since
        // both decide it.
        to.Hour = hour + 24;
        to.Date = from.Date - 1;
        if (to.Date < 1) {
            to.Month = from.Month - 1;
            if (to.Month < 0) {
                to.Month = 11;
                to.Year = from.Year - 1;
            }
            to.Date = dateGetNumDaysInMonth(to.Month, to.Year);
        }
    } else {
        to.Hour = hour;
    }
    to.Minute = from.Minute;
    to.Second = from.Second;
    to.Hundredths = from.Hundredths;
}

void KelDate::toString(OvStringC& out) const
{
    // The sign is printed as its own character and the hours as a magnitude, so -5 reads GMT-0500;
    // the 00 for minutes is fixed text.
    out.Format("%s %s %d %02d:%02d:%02d GMT%c%02d00 %d", NameAt(kDayNames, getDayOfWeek(mTM.Year, mTM.Month, mTM.Date)),
               NameAt(kMonthNames, mTM.Month), mTM.Date, mTM.Hour, mTM.Minute, mTM.Second, hourDiff >= 0 ? '+' : '-',
               Magnitude(hourDiff), mTM.Year);
}

KelValue* KelDate::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = kDateIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    return sDateMethods.Get(member->id - 1, kEntries[member->id - 1]);
}

void KelDate::CleanNativeFunctions()
{
    sDateMethods.Clean();
}
