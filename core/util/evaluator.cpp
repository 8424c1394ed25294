/*
 * Works through the text once from left to right with two stacks, one of values and one of waiting
 * operators. Operands and operators are read in turn; an operator first applies the waiting ones
 * of equal or higher rank, and a ")" applies those back to the start of its group. What still
 * waits at the end is applied last, and the one value left is the result. A status other than kOk
 * ends the run at once and is handed up unchanged.
 */
#include "core/util/evaluator.h"

#include "core/text/c_locale.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// `code` selects the case in applyTop and applyFunction, and its letter case counts: 'S' is SIN(
// but 's' is SQRT(. A function's text includes its parenthesis, so the one entry both opens the
// group and names what to do when it closes.
struct Operator {
    char16_t code;
    const char16_t* text;
    int precedence;  // 0 opens a group: a parenthesis or a function
};

// Looked up in this order; the first text that matches wins.
constexpr Operator kOperators[] = {
    {u'+', u"+", 2},    {u'-', u"-", 3},   {u'*', u"*", 4},    {u'/', u"/", 5},     {u'\\', u"\\", 5},
    {u'^', u"^", 6},    {u'(', u"(", 0},   {u')', u")", 99},   {u'S', u"SIN(", 0},  {u'C', u"COS(", 0},
    {u'A', u"ABS(", 0}, {u'L', u"LN(", 0}, {u'E', u"EXP(", 0}, {u't', u"ATAN(", 0}, {u's', u"SQRT(", 0},
};

constexpr double kPi = 3.141592653589793;
constexpr int kOk = 0;
constexpr int kMalformed = 1;
constexpr int kUndefined = -2;

bool isDigitOrPoint(QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

class Evaluation {
public:
    explicit Evaluation(const QString& expression)
    {
        // Dropping white space joins what it parted, so "1 000" reads as 1000. Upper case is
        // needed for the operator texts, "PI" and the exponent test on 'E' to match.
        for (const QChar c : expression.toUpper())
            if (!c.isSpace())
                m_text += c;
    }

    int run(double* result)
    {
        bool operandNext = true;
        while (m_pos < m_text.size()) {
            const int status = operandNext ? readOperand(&operandNext) : readOperator(&operandNext);
            if (status != kOk)
                return status;
        }
        while (m_values.size() > 1) {
            const int status = applyTop();
            if (status != kOk)
                return status;
        }
        // An operator left over had too few operands, as in "5+", and an empty text leaves no
        // value.
        if (!m_operators.empty() || m_values.empty())
            return kMalformed;
        if (result)
            *result = m_values.front();
        return kOk;
    }

private:
    const Operator* operatorAt(qsizetype pos) const
    {
        const QStringView rest = QStringView(m_text).mid(pos);
        for (const Operator& op : kOperators)
            if (rest.startsWith(QStringView(op.text)))
                return &op;
        return nullptr;
    }

    // True for "-5" and "-.5", false for "-(" and "-PI". In "--5" the first minus becomes "0 -"
    // and the second belongs to the number, which gives 5.
    bool minusStartsNumber(qsizetype pos) const
    {
        return m_text[pos] == u'-' && pos + 1 < m_text.size() && isDigitOrPoint(m_text[pos + 1]);
    }

    // The operand token at the position: "PI", an operator text, or the text up
    // to the next operator. A minus before anything but a number stands for
    // "0 -", so 0 is pushed for it here.
    QString readToken()
    {
        if (QStringView(m_text).mid(m_pos).startsWith(u"PI"))
            return QStringLiteral("PI");
        if (const Operator* op = operatorAt(m_pos); op && !minusStartsNumber(m_pos)) {
            if (op->code == u'-')
                m_values.push_back(0.0);
            return QString::fromUtf16(op->text);
        }
        qsizetype end = m_pos;
        // The first character is taken in any case, as the number's sign or because no operator
        // starts there, so the token is never empty and m_pos moves on.
        while (end < m_text.size()) {
            const bool signOfNumber = end == m_pos && minusStartsNumber(end);
            // Keeps "1E-3" whole; otherwise the token would end at "1E" and 3 would be subtracted
            // from 1.
            const bool signOfExponent = end > m_pos && m_text[end] == u'-' && m_text[end - 1] == u'E';
            if (!signOfNumber && !signOfExponent && operatorAt(end))
                break;
            ++end;
        }
        return m_text.mid(m_pos, end - m_pos);
    }

    int readOperand(bool* operandNext)
    {
        const QString token = readToken();
        m_pos += token.size();
        for (const Operator& op : kOperators) {
            if (token == QStringView(op.text)) {
                // An operator where an operand belongs waits on the stack.
                m_operators.push_back(&op);
                if (op.precedence == 0)
                    ++m_open;
                // operandNext stays true, since after "(" or "SIN(" an operand is still due.
                return kOk;
            }
        }
        if (token == u"PI") {
            m_values.push_back(kPi);
        } else {
            // Read as the runtime reads a double, infinities, not-a-number and
            // hexadecimal ("0X10") included, with '.' as the point: characters
            // after the number are ignored, and a token with no number in it
            // is an error unless it holds a '0'.
            const double value = ht::cLocaleStrtod(token.toUtf8().constData(), nullptr);
            if (value == 0.0 && !token.contains(u'0'))
                return kMalformed;
            m_values.push_back(value);
        }
        *operandNext = false;
        return kOk;
    }

    int readOperator(bool* operandNext)
    {
        const Operator* op = operatorAt(m_pos);
        if (!op)
            return kMalformed;
        m_pos += qsizetype(std::char_traits<char16_t>::length(op->text));
        if (op->code == u')')
            return close();
        // In "10-4+1" the minus (3) outranks the plus (2), so 10-4 is applied first and the result
        // is 7. In "2*7\4" the remainder (5) outranks the waiting product (4), so 7\4 = 3 comes
        // first and the result is 6. Equal ranks apply too, so "2^3^2" is 64. A group's rank of 0
        // stops the loop at its opening.
        while (!m_operators.empty() && m_operators.back()->precedence >= op->precedence) {
            const int status = applyTop();
            if (status != kOk)
                return status;
        }
        m_operators.push_back(op);
        *operandNext = true;
        return kOk;
    }

    // A ")" with no group open is ignored, and the count stays lowered: the ")"
    // of each later outermost group is then ignored as well.
    int close()
    {
        if (m_open-- <= 0)
            return kOk;
        for (;;) {
            if (m_operators.empty())
                return kMalformed;
            // Has to be read before applyTop, which removes the entry. The opening entry is
            // applied as well: a "(" just goes, a function works on the value its group left.
            const bool opensGroup = m_operators.back()->precedence == 0;
            const int status = applyTop();
            if (status != kOk || opensGroup)
                return status;
        }
    }

    int applyTop()
    {
        if (m_operators.empty())
            return kMalformed;
        const char16_t code = m_operators.back()->code;
        const int precedence = m_operators.back()->precedence;
        m_operators.pop_back();
        if (code == u'(')
            return kOk;
        // A ")" gets onto the stack only when read in place of an operand, as in "2+)3".
        if (code == u')')
            return kMalformed;
        if (precedence == 0)
            return applyFunction(code);
        if (m_values.size() < 2)
            return kMalformed;
        // The right operand was read last and so lies on top. The result overwrites the left one
        // in place, so each binary operator leaves one value fewer.
        const double right = m_values.back();
        m_values.pop_back();
        double& left = m_values.back();
        switch (code) {
        case u'+': left += right; break;
        case u'-': left -= right; break;
        case u'*': left *= right; break;
        case u'/':
            if (right == 0.0)
                return kUndefined;
            left /= right;
            break;
        case u'\\':
            if (right == 0.0)
                return kUndefined;
            // The remainder takes the sign of the left operand and works on fractions: "-7\3"
            // gives -1, "5.5\2" gives 1.5.
            left = std::fmod(left, right);
            break;
        case u'^': left = std::pow(left, right); break;
        }
        return kOk;
    }

    int applyFunction(char16_t code)
    {
        if (m_values.empty())
            return kMalformed;
        double& x = m_values.back();
        // A function replaces the top value, so the count of values stays the same; angles are in
        // radians.
        switch (code) {
        case u'S': x = std::sin(x); break;
        case u'C': x = std::cos(x); break;
        case u'A': x = std::fabs(x); break;
        case u'L':
            if (x <= 0.0)
                return kUndefined;
            x = std::log(x);
            break;
        case u'E': x = std::exp(x); break;
        case u't': x = std::atan(x); break;
        case u's':
            if (x < 0.0)
                return kUndefined;
            x = std::sqrt(x);
            break;
        }
        return kOk;
    }

    QString m_text;
    qsizetype m_pos = 0;
    std::vector<double> m_values;
    // The entries point into kOperators, which outlives every evaluation, so nothing here is
    // owned.
    std::vector<const Operator*> m_operators;
    int m_open = 0;
};

}  // namespace

int evaluate(const QString& expression, double* result) { return Evaluation(expression).run(result); }
