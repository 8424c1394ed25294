#pragma once
// Reports and cheques go through a Java program: when no Java runtime is
// found, or one older than 7, the user is asked whether to install one. It is
// installed from Debian's package, which takes the administrator's rights, so
// the answer names the package rather than starting an installer.

#include <QProcessEnvironment>
#include <QString>

class DBPERM;
class QWidget;

namespace update {

// The version `java -version` gives ("1.8.0_292", "17.0.2"), of JAVA_HOME's
// java, else of the first java on the PATH; empty when none runs within the limit.
QString installedJavaVersion(const QProcessEnvironment& environment, int timeoutMs = 20000);

// The version's leading number times ten, cut: "1.8" 18, "17.0.2" 170, "x" 0.
int javaVersionNumber(const QString& version);

// The texts of the question.
inline constexpr int kInstallJavaChoice = 146;
inline constexpr int kKeepJavaChoice = 542;
QString javaQuestionText(const QString& version);
QString javaInstallText();

enum class JavaCheck {
    Current,     // 7 or later: nothing asked
    Declined,    // asked, and the user chose to do nothing
    InstallTold  // asked, and the user was told how to install it
};

// Asks, as above, with no owner window.
JavaCheck checkJavaRuntime(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The Java check as the first step of the combined update run; always done.
int javaCheckStep(DBPERM& session, QWidget* window);

}  // namespace update
