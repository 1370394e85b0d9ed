// The script Date (kind KelVFT_Date): no time value, two calendar records
// read once from the host's clock when the object is made (local and UTC)
// and their difference in whole hours. Getters read a record, setters change
// one field and derive the other record, and the text form is a fixed
// English one. Every method answers undefined when this is not a Date.
#pragma once

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include <cstdint>

class KelDate : public KelObject {
public:
    enum DateMembersIndex : int32_t {
        kGetDate = 1,
        kGetDay,
        kGetFullYear,
        kGetHours,
        kGetMilliseconds,
        kGetMinutes,
        kGetMonth,
        kGetSeconds,
        kGetTime,
        kGetTimezoneOffset,
        kGetUTCDate,
        kGetUTCDay,
        kGetUTCFullYear,
        kGetUTCHours,
        kGetUTCMilliseconds,
        kGetUTCMinutes,
        kGetUTCMonth,
        kGetUTCSeconds,
        kGetYear,
        kSetDate,
        kSetFullYear,
        kSetHours,
        kSetMilliseconds,
        kSetMinutes,
        kSetMonth,
        kSetSeconds,
        kSetTime,
        kSetUTCDate,
        kSetUTCFullYear,
        kSetUTCHours,
        kSetUTCMilliseconds,
        kSetUTCMinutes,
        kSetUTCMonth,
        kSetUTCSeconds,
        kSetYear,
        kToString,
        kUTC,
    };

    // Each argument replaces its local field unless it is -1; the UTC record
    // is then derived from the local one.
    KelDate(int32_t year, int32_t month, int32_t date, int32_t hours, int32_t minutes, int32_t seconds,
            int32_t hundredths);

    // The method object of a member name (exact case); null for every other
    // name and when no this value is given.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;

    // "Sat Jan 5 09:03:07 GMT+0100 2008" for the local record.
    void toString(OvStringC& out) const;

    // Derives `to` from `from`, which is `difference` hours ahead of it.
    static void setDates(const KelSysClock& from, KelSysClock& to, int32_t difference);

    static void CleanNativeFunctions();

    KelSysClock mTM;
    KelSysClock mTMU;
    int32_t hourDiff;
};

// 0 (Sunday) to 6 (Saturday); -1 for months below -1.
int32_t getDayOfWeek(int32_t year, int32_t month, int32_t date);
bool dateIsYearLeap(int32_t year);
// Months outside 0..11 count as 31 days.
int32_t dateGetNumDaysInMonth(int32_t month, int32_t year);
