// Recursive-descent evaluator of numeric field texts.
//
// Grammar, lowest precedence first:
//   compound  := [name "="] additive
//   additive  := simple {("+" | "-") simple}
//   simple    := factor {("*" | "/") factor}
//   factor    := base ["**" factor]
//   base      := [sign] (function "(" compound ")" | "(" compound ")" | pi | number | variable) units
// Lengths are built in units of eUnitScale centimetres: the model unit in metric mode, the inch otherwise (the
// whole result is then brought from inches to the model unit at the end).
//
// The parser state lives in file-level globals: one evaluation at a time, on the main thread.
#include "windowing/evaluator.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/metrics.h"
#include "shell/variables.h"
#include "windowing/strings.h"

namespace {

const unsigned char* pSourceCursor;
int32_t iSourceCount;
bool bError;
bool bAddVar;
bool bUnitSeen;  // the current operand (or one inside its parentheses) carried a unit of its own
long double eUnitScale;
VARIABLE** ppVar;
int32_t* piNbVar;
bool bMetricMode;
long double eModelUnitCm;
int iDepth;  // nesting of groups and powers; a text nested deeper than kMaxDepth fails
constexpr int kMaxDepth = 200;

struct DepthGuard {
    bool ok;
    DepthGuard() : ok(++iDepth <= kMaxDepth) {
        if (!ok) bError = true;
    }
    ~DepthGuard() { --iDepth; }
};

// Assignments are kept aside and stored only when the whole text evaluates.
struct PendingAssignment {
    std::string name;
    float value;
};
std::vector<PendingAssignment> pending;

constexpr long double kDegToRad = 0.017453292519943295L;
constexpr long double kLn10 = 2.302585092994046L;
constexpr float kPi = 3.1415927f;
constexpr float kInchCm = 2.54f;
constexpr float kFootCm = 30.48f;

int Peek(int k = 0) { return k < iSourceCount ? pSourceCursor[k] : -1; }
void Advance(int n = 1) {
    if (n > iSourceCount) n = iSourceCount;
    pSourceCursor += n;
    iSourceCount -= n;
}
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == 0xCA; }
void SkipSpaces() {
    while (IsBlank(Peek())) Advance();
}
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// Characters that a digit run skips: 1 000 reads as 1000.
bool IsRunFiller(int c) { return c == ' ' || c == '\t' || c == 0x1F || c == 0xCA; }

// Letters of names: ASCII letters and the accented letters of Mac Roman.
bool IsLetter(int c) {
    if (c < 0) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0x80 && c <= 0x9F) return true;
    switch (c) {
        case 0xA7: case 0xAE: case 0xAF: case 0xBE: case 0xBF: case 0xCB: case 0xCC: case 0xCD: case 0xCE:
        case 0xCF: case 0xD8: case 0xD9: case 0xDE: case 0xDF: case 0xE5: case 0xE6: case 0xE7: case 0xE8:
        case 0xE9: case 0xEA: case 0xEB: case 0xEC: case 0xED: case 0xEE: case 0xEF: case 0xF1: case 0xF2:
        case 0xF3: case 0xF4:
            return true;
        default:
            return false;
    }
}
bool IsNameChar(int c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsPi(int c) { return c == 0xB6 || c == 0xB9; }

// From position k, a proper fraction d/n (digits without blanks, 0 < d < n) follows after blanks: the mark of
// a mixed number such as 5 1/2.
bool MixedFractionAt(int k) {
    if (!IsBlank(Peek(k))) return false;
    while (IsBlank(Peek(k))) k++;
    if (!IsDigit(Peek(k))) return false;
    unsigned long long d = 0, n = 0;
    int digits = 0;
    while (IsDigit(Peek(k))) {
        if (++digits > 9) return false;
        d = d * 10 + unsigned(Peek(k) - '0');
        k++;
    }
    if (Peek(k) != '/') return false;
    k++;
    if (!IsDigit(Peek(k))) return false;
    digits = 0;
    while (IsDigit(Peek(k))) {
        if (++digits > 9) return false;
        n = n * 10 + unsigned(Peek(k) - '0');
        k++;
    }
    if (IsDigit(Peek(k))) return false;
    return d > 0 && d < n;
}

// A run of digits, skipping the filler characters; with `stopAtMixed` it stops before blanks that introduce
// the fraction of a mixed number. Answers the number of digits read.
int DigitRun(long double& value, bool stopAtMixed) {
    int digits = 0;
    value = 0;
    for (;;) {
        int c = Peek();
        if (IsDigit(c)) {
            value = value * 10 + (c - '0');
            digits++;
            Advance();
        } else if (IsRunFiller(c)) {
            if (stopAtMixed && digits > 0 && MixedFractionAt(0)) break;
            Advance();
        } else {
            break;
        }
    }
    return digits;
}

void FractionDigits(long double& value) {
    long double scale = 0.1L;
    for (;;) {
        int c = Peek();
        if (IsDigit(c)) {
            value += (c - '0') * scale;
            scale /= 10;
            Advance();
        } else if (IsRunFiller(c)) {
            Advance();
        } else {
            break;
        }
    }
}

// An exponent part: "e" or "E" followed by a digit, or by a sign and digits. Clears *isInteger when read.
void Imperial_Exponent(long double& value, bool& isInteger) {
    int c = Peek();
    if (c != 'e' && c != 'E') return;
    int next = Peek(1);
    if (!(IsDigit(next) || next == '+' || next == '-')) return;
    Advance();
    bool negative = false;
    if (next == '+' || next == '-') {
        negative = next == '-';
        Advance();
    }
    long double n;
    if (DigitRun(n, false) == 0) {
        bError = true;
        return;
    }
    isInteger = false;
    value *= std::exp((negative ? -n : n) * kLn10);
}

// "/" and a denominator (a digit run, not 0), with an optional closing inch mark and the blanks after it.
long double Denominator() {
    long double den;
    if (DigitRun(den, false) == 0 || den == 0) {
        bError = true;
        return 1;
    }
    if (Peek() == '"') {
        Advance();
        SkipSpaces();
    }
    return den;
}

// After an inch mark: an optional fraction d/den of an inch; answers centimetres.
long double FractionAfterInchMark() {
    if (!IsDigit(Peek())) return 0;
    long double d;
    DigitRun(d, false);
    if (Peek() != '/') {
        bError = true;
        return 0;
    }
    Advance();
    long double den = Denominator();
    return d / den * kInchCm;
}

// The inch fraction of a mixed number (blanks, d "/" den, optional inch mark); answers inches.
long double MixedFraction(bool& inchMark) {
    SkipSpaces();
    long double d;
    DigitRun(d, false);
    Advance();  // the "/", checked by MixedFractionAt
    long double den;
    if (DigitRun(den, false) == 0 || den == 0) {
        bError = true;
        return 0;
    }
    inchMark = Peek() == '"';
    if (inchMark) Advance();
    SkipSpaces();
    return d / den;
}

// The inches part after a feet mark, in centimetres.
long double Imperial_InchesPart() {
    if (!IsDigit(Peek())) return 0;
    long double n;
    DigitRun(n, true);
    if (iSourceCount == 0) return n * kInchCm;
    if (Peek() == '"') {
        Advance();
        SkipSpaces();
        return n * kInchCm + FractionAfterInchMark();
    }
    if (MixedFractionAt(0)) {
        bool inchMark;
        return (n + MixedFraction(inchMark)) * kInchCm;
    }
    if (Peek() == '/') {
        Advance();
        long double den = Denominator();
        return n / den * kInchCm;
    }
    return n * kInchCm;
}

// Whether the text after a "/" is digits ending with an inch mark (an inch fraction such as 3/4").
bool InchFractionFollows() {
    int k = 1;
    if (!IsDigit(Peek(k))) return false;
    while (IsDigit(Peek(k)) || IsRunFiller(Peek(k))) k++;
    return Peek(k) == '"';
}

// Metric suffix after an operand without a unit: answers the centimetres per unit, 0 when there is none.
long double MetricSuffix() {
    SkipSpaces();
    int c = std::tolower(Peek());
    long double cm = 0;
    auto expectM = [&]() {
        if (std::tolower(Peek()) != 'm') bError = true;
        Advance();
    };
    switch (c) {
        case 'm':
            Advance();
            if (std::tolower(Peek()) == 'm') {
                Advance();
                cm = 0.1L;
            } else {
                cm = 100;
            }
            break;
        case 'c':
            Advance();
            expectM();
            cm = 1;
            break;
        case 'd':
            Advance();
            if (std::tolower(Peek()) == 'a') {
                Advance();
                expectM();
                cm = 1000;
            } else {
                expectM();
                cm = 10;
            }
            break;
        case 'h':
            Advance();
            expectM();
            cm = 10000;
            break;
        case 'k':
            Advance();
            expectM();
            cm = 100000;
            break;
        default:
            return 0;
    }
    SkipSpaces();
    return cm;
}

std::string ReadName() {
    std::string name;
    while (IsNameChar(Peek())) {
        if (name.size() < 39) name.push_back(char(Peek()));
        Advance();
    }
    return name;
}

bool NamesEqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (n != a.size()) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// Value of a variable: an assignment made earlier in the same text first, then the table.
bool LookUpVariable(const std::string& name, float& value) {
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        if (NamesEqualNoCase(name, it->name.c_str())) {
            value = it->value;
            return true;
        }
    if (!ppVar || !piNbVar || !*ppVar) return false;
    int i = Variable_FindNoCase(*ppVar, *piNbVar, name.c_str());
    if (i < 0) return false;
    value = (*ppVar)[i].value;
    return true;
}

long double Imperial_CompoundTerm();

const char* const kFunctionNames[] = {"SIN", "COS", "TAN", "ATAN", "SQR", "SQRT", "INT", "ROUND", "RAND"};
constexpr int kFnRand = 8;

// A function name followed (after blanks) by "(": consumed with the blanks after the parenthesis.
bool Imperial_IsFunction(int& index) {
    for (int f = 0; f < 9; f++) {
        const char* name = kFunctionNames[f];
        int len = int(std::strlen(name));
        int k = 0;
        while (k < len && std::toupper(Peek(k)) == name[k]) k++;
        if (k < len) continue;
        while (IsBlank(Peek(k))) k++;
        if (Peek(k) != '(') continue;
        Advance(k + 1);
        SkipSpaces();
        index = f;
        return true;
    }
    return false;
}

long double ApplyFunction(int f, long double v) {
    switch (f) {
        case 0: return std::sin(v * kDegToRad);
        case 1: return std::cos(v * kDegToRad);
        case 2: return std::tan(v * kDegToRad);
        case 3: return std::atan(v);
        case 4: return v * v;
        case 5:
            if (v < 0) {
                bError = true;
                return 0;
            }
            return std::sqrt(v);
        case 6:
        case 7: {
            long double t = f == 7 ? v + 0.5L : v;
            if (!(t > -2147483649.0L && t < 2147483648.0L)) {
                bError = true;
                return 0;
            }
            return (long double)(int32_t)t;
        }
        default: return (long double)std::rand() / 2147483648.0L;
    }
}

// The closing parenthesis of a function or a group.
void CloseParenthesis() {
    if (Peek() != ')') bError = true;
    Advance();
    SkipSpaces();
}

// A group's value takes a metric suffix unless an operand inside carried a unit of its own.
long double GroupWithSuffix(bool hasFunction, int function) {
    bool outerSeen = bUnitSeen;
    bUnitSeen = false;
    long double v = 0;
    if (!(hasFunction && function == kFnRand)) v = Imperial_CompoundTerm();
    CloseParenthesis();
    if (hasFunction) v = ApplyFunction(function, v);
    bool innerSeen = bUnitSeen;
    if (!innerSeen) {
        long double cm = MetricSuffix();
        if (cm != 0) {
            v = v * cm / eUnitScale;
            innerSeen = true;
        }
    }
    bUnitSeen = outerSeen || innerSeen;
    return v;
}

// Feet, inch and fraction forms after an operand, then a metric suffix when none of them converted it.
long double UnitForms(long double v, bool isInteger, bool isMeasure, bool mixed = false) {
    bool scaled = false;
    int c = Peek();
    if (mixed) {
        bool inchMark = false;
        v += MixedFraction(inchMark);
        if (inchMark) {
            v = v * kInchCm / eUnitScale;
            scaled = true;
        }
    } else if (c == '\'') {
        Advance();
        SkipSpaces();
        v = (v * kFootCm + Imperial_InchesPart()) / eUnitScale;
        scaled = true;
    } else if (c == '"') {
        Advance();
        SkipSpaces();
        v = (v * kInchCm + FractionAfterInchMark()) / eUnitScale;
        scaled = true;
    } else if (c == '/' && isInteger && InchFractionFollows()) {
        Advance();
        long double den = Denominator();
        v = v / den * kInchCm / eUnitScale;
        scaled = true;
    }
    if (!scaled) {
        long double cm = MetricSuffix();
        if (cm != 0) {
            v = v * cm / eUnitScale;
            scaled = true;
        }
    }
    if (scaled) {
        bUnitSeen = true;
    } else if (isMeasure && !bMetricMode) {
        // The measured distance is held in the model unit, not in inches.
        v = v * eModelUnitCm / eUnitScale;
    }
    return v;
}

long double Imperial_PowerBase() {
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') {
        negative = Peek() == '-';
        Advance();
        SkipSpaces();
        if (Peek() == '+' || Peek() == '-') bError = true;
    }
    long double v = 0;
    int c = Peek();
    int function;
    if (IsLetter(c) && Imperial_IsFunction(function)) {
        v = GroupWithSuffix(true, function);
    } else if (c == '(') {
        Advance();
        SkipSpaces();
        v = GroupWithSuffix(false, 0);
    } else if (IsPi(c)) {
        Advance();
        SkipSpaces();
        v = UnitForms(kPi, false, false);
    } else if (c == '.' || c == ',' || IsDigit(c)) {
        bool isInteger = true;
        if (IsDigit(c)) DigitRun(v, true);
        if (Peek() == '.' || Peek() == ',') {
            Advance();
            if (!IsDigit(Peek()) && !IsDigit(c)) bError = true;
            isInteger = false;
            FractionDigits(v);
        }
        Imperial_Exponent(v, isInteger);
        bool mixed = isInteger && MixedFractionAt(0);
        if (!mixed) SkipSpaces();
        v = UnitForms(v, isInteger, false, mixed);
    } else if (IsLetter(c)) {
        std::string name = ReadName();
        SkipSpaces();
        float value = 0;
        if (!LookUpVariable(name, value)) bError = true;
        // The measured distance (compared as typed), fetched outside the ring of LS buffers.
        char measureName[256];
        UTIL_GetIndexedC_String(128, 1, measureName);
        bool isMeasure = name == measureName;
        v = UnitForms(value, false, isMeasure);
    } else {
        bError = true;
    }
    return negative ? -v : v;
}

long double Imperial_Factor() {
    DepthGuard guard;
    if (!guard.ok) {
        Advance(iSourceCount);
        return 0;
    }
    long double base = Imperial_PowerBase();
    if (Peek() == '*' && Peek(1) == '*') {
        Advance(2);
        SkipSpaces();
        long double exponent = Imperial_Factor();
        if (base > 0) return (long double)std::exp(std::log((double)base) * (double)exponent);
        bError = true;
    }
    return base;
}

long double Imperial_SimpleTerm() {
    long double v = Imperial_Factor();
    for (;;) {
        int c = Peek();
        if (c != '*' && c != '/') break;
        Advance();
        SkipSpaces();
        long double r = Imperial_Factor();
        if (c == '*') {
            v *= r;
        } else if (r == 0) {
            bError = true;
        } else {
            v /= r;
        }
    }
    return v;
}

long double Imperial_AdditiveTerm() {
    long double v = Imperial_SimpleTerm();
    for (;;) {
        int c = Peek();
        if (c != '+' && c != '-') break;
        Advance();
        SkipSpaces();
        long double r = Imperial_SimpleTerm();
        v = c == '+' ? v + r : v - r;
    }
    return v;
}

long double Imperial_CompoundTerm() {
    DepthGuard guard;
    if (!guard.ok) {
        Advance(iSourceCount);
        return 0;
    }
    SkipSpaces();
    std::string target;
    bool assignment = false;
    if (IsLetter(Peek())) {
        const unsigned char* start = pSourceCursor;
        int32_t count = iSourceCount;
        target = ReadName();
        SkipSpaces();
        if (Peek() == '=') {
            assignment = true;
            Advance();
            SkipSpaces();
        } else {
            pSourceCursor = start;
            iSourceCount = count;
        }
    }
    // A name assigned for the first time exists from the "=" on, holding 1.0: "n = n + 1" gives 2.
    float known;
    if (assignment && !LookUpVariable(target, known)) pending.push_back({target, 1.0f});
    long double v = Imperial_AdditiveTerm();
    SkipSpaces();
    if (assignment) {
        // A value too large for the variable's single float is an overflow like any other.
        if (!std::isfinite((float)v)) bError = true;
        pending.push_back({target, (float)v});
    }
    return v;
}

// Stores the assignments of a text that evaluated; answers whether one created a variable.
bool StorePending() {
    bool created = false;
    for (const PendingAssignment& a : pending) {
        int i = (*ppVar) ? Variable_FindNoCase(*ppVar, *piNbVar, a.name.c_str()) : -1;
        if (i >= 0) {
            (*ppVar)[i].value = a.value;
        } else if (Variable_Append(ppVar, piNbVar, a.name.c_str(), a.value, 0)) {
            created = true;
        }
    }
    pending.clear();
    return created;
}

}  // namespace

int Imperial_Evaluate(const char* text, VARIABLE** ppVariables, int32_t* piNbVariables, double* result,
                      int unitCode, uint8_t metric) {
    bAddVar = false;
    bUnitSeen = false;
    iDepth = 0;
    pending.clear();
    pSourceCursor = reinterpret_cast<const unsigned char*>(text ? text : "");
    iSourceCount = int32_t(std::strlen(reinterpret_cast<const char*>(pSourceCursor)));
    *result = 0;
    ppVar = ppVariables;
    piNbVar = piNbVariables;

    bool blank = true;
    for (int32_t i = 0; i < iSourceCount; i++)
        if (!IsBlank(pSourceCursor[i])) blank = false;
    if (blank) return 0;

    eModelUnitCm = Metrics_CalculCurrentModelUnitToCm(unitCode);
    bMetricMode = metric != 0;
    eUnitScale = bMetricMode ? eModelUnitCm : (long double)kInchCm;
    bError = false;

    long double v = Imperial_CompoundTerm();
    *result = (double)v;
    if (iSourceCount != 0 || bError) {
        pending.clear();
        return 0;
    }
    if (!bMetricMode) *result *= (double)(float)(kInchCm / eModelUnitCm);
    // A numeric field never hands an infinite or undefined length to the model: an overflow fails.
    if (!std::isfinite(*result)) {
        pending.clear();
        return 0;
    }
    if (!pending.empty() && ppVar && piNbVar) bAddVar = StorePending();
    pending.clear();
    return bAddVar ? 2 : 1;
}
