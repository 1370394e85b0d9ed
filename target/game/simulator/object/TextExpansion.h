// The helpers of the token expander (cXObject::ParseUIString): reading a
// token with up to two decimal arguments, the money text of an amount and
// the name of a food result. None of them keeps state.
#pragma once

#include <cstdint>

class BString2;
class StringBuffer2;

// Finds token in text at or after start. first and second get the decimal
// arguments written behind it (":a" or ":a,b" / ":a:b"), -1 where absent;
// length covers the token and what was read of its arguments. The position
// of the hit, or -1.
int ParseOneString(const BString2& text, const BString2& token, int start, int* length, int* first, int* second);
// The money text of the amount, without currency symbol.
void MakeMoneyString(StringBuffer2& out, int amount);
// out becomes the unprepared name of food result food when there is one
// with text; otherwise out stays as it was. second is not used.
void get_food_replacement_string(int16_t food, int16_t second, BString2& out);
