#pragma once
// The expressions of a JRXML report the viewer evaluates: text literals in
// double quotes, numbers, and the references $P{name} (a parameter), $F{name}
// (a field of the current row) and $V{name} (a variable), joined by "+" into
// one text.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace ht::reports {

struct ExpressionTerm {
    enum class Kind { Text, Parameter, Field, Variable };
    Kind kind = Kind::Text;
    QString text;  // the literal's text, or the name referred to
};
using Expression = std::vector<ExpressionTerm>;

// None with `error` set when `text` is no such expression.
std::optional<Expression> parseExpression(const QString& text, QString* error = nullptr);

// The terms' texts one after the other, each reference as `resolve` gives it.
QString evaluateExpression(const Expression& expression,
                           const std::function<QString(ExpressionTerm::Kind, const QString&)>& resolve);

}  // namespace ht::reports
