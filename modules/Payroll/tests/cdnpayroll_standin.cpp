// Stands in for an outside payroll tax calculator in the tests, copied under
// the calculator names a case needs. It checks its command line as a real
// calculator would take it (an unknown option, one out of place or a bad
// value: exit 2) and computes with flat rates:
//   federal tax    15 % of the income, less 10.00 per federal claim code
//   provincial tax  5 % of the income, less  5.00 per provincial claim code
//   EI             1.63 % of the income, none with --eix, at most kEiMaximum a year
//   CPP            5.95 % of the income above 3500.00 / pay periods, at most kCppMaximum a year
//   net pay        the income less the four
// It prints a first piece echoing how it was called, then the five keys.
// Environment variables change what it does once the command line is checked:
//   CDNPAYROLL_STANDIN_PRINT=text  prints the text instead
//   CDNPAYROLL_STANDIN_SILENT=1    prints nothing
//   CDNPAYROLL_STANDIN_FAIL=code   says so on its error output and exits with the code
//   CDNPAYROLL_STANDIN_HANG=file   writes its process id to the file and never ends

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr long long kEiMaximum = 90000;    // cents a year
constexpr long long kCppMaximum = 300000;  // cents a year

[[noreturn]] void refuse(const std::string& why)
{
    std::fprintf(stderr, "cdnpayroll: %s\n", why.c_str());
    std::exit(2);
}

class Arguments {
public:
    Arguments(int argc, char** argv) : m_program(argv[0]), m_items(argv + 1, argv + argc) {}

    // "-f3": the text after the prefix, in the next argument's place.
    std::string joined(const std::string& prefix)
    {
        const std::string& item = next(prefix);
        if (item.compare(0, prefix.size(), prefix) != 0)
            refuse("expected " + prefix + ", found " + item);
        return item.substr(prefix.size());
    }
    // "--income 12.00": the option, then its value.
    std::string separate(const std::string& option)
    {
        if (next(option) != option)
            refuse("expected " + option + ", found " + m_items[m_at - 1]);
        return next(option);
    }
    bool flag(const std::string& option)
    {
        if (m_at < m_items.size() && m_items[m_at] == option) {
            ++m_at;
            return true;
        }
        return false;
    }
    void end()
    {
        if (m_at != m_items.size())
            refuse("unknown option " + m_items[m_at]);
    }
    std::string echo() const
    {
        std::string text = m_program;
        for (const std::string& item : m_items)
            text += " " + item;
        return text;
    }

private:
    const std::string& next(const std::string& wanted)
    {
        if (m_at >= m_items.size())
            refuse("missing " + wanted);
        return m_items[m_at++];
    }
    std::string m_program;
    std::vector<std::string> m_items;
    size_t m_at = 0;
};

long long whole(const std::string& text, long long low, long long high, const char* what)
{
    if (!std::regex_match(text, std::regex("[0-9]{1,9}")) || std::stoll(text) < low || std::stoll(text) > high)
        refuse(std::string("bad ") + what + ": " + text);
    return std::stoll(text);
}

// An amount written with two decimals and a point, in cents.
long long cents(const std::string& text, const char* what)
{
    if (!std::regex_match(text, std::regex("-?[0-9]{1,12}\\.[0-9]{2}")))
        refuse(std::string("bad ") + what + ": " + text);
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    const long long value = std::stoll(digits.substr(0, digits.size() - 3)) * 100
        + std::stoll(digits.substr(digits.size() - 2));
    return negative ? -value : value;
}

// `amount` × `rate` / 10000, to the nearest cent, halves up.
long long percentOf(long long amount, long long rate) { return amount <= 0 ? 0 : (amount * rate + 5000) / 10000; }

std::string money(long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", std::llabs(value) / 100,
                  std::llabs(value) % 100);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments(argc, argv);
    const long long federalCode = whole(arguments.joined("-f"), 0, 10, "federal claim code");
    const long long provincialCode = whole(arguments.joined("-p"), 0, 10, "provincial claim code");
    const std::string province = arguments.joined("-r");
    if (!std::regex_match(province, std::regex("|ON|QC|BC|AB|SK|MB|NF|NS|PEI|NB")))
        refuse("bad province: " + province);
    const long long income = cents(arguments.separate("--income"), "income");
    const long long periods = whole(arguments.joined("-P"), 1, 52, "pay periods");
    if (periods != 1 && periods != 12 && periods != 24 && periods != 26 && periods != 52)
        refuse("bad pay periods: " + std::to_string(periods));
    for (const char* option : {"--rhrs", "--rrate", "--ohrs", "--orate", "--advance", "--hp", "--child", "--alimony",
                               "--hd", "--lcf", "--lcp", "--rsp", "--medical", "--union"})
        cents(arguments.separate(option), option);
    whole(arguments.separate("--PR"), 0, 52, "pay periods remaining");
    cents(arguments.separate("--yamount"), "Y amount");
    if (arguments.separate("--months") != "12")
        refuse("bad months");
    const long long cppYearToDate = cents(arguments.separate("--cppytd"), "CPP year to date");
    const long long eiYearToDate = cents(arguments.separate("--eiytd"), "EI year to date");
    const bool eiExempt = arguments.flag("--eix");
    if (!arguments.flag("--dict"))
        refuse("missing --dict");
    arguments.end();

    if (const char* pidFile = std::getenv("CDNPAYROLL_STANDIN_HANG")) {
        if (FILE* file = std::fopen(pidFile, "w")) {
            std::fprintf(file, "%ld\n", long(getpid()));
            std::fclose(file);
        }
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (const char* code = std::getenv("CDNPAYROLL_STANDIN_FAIL")) {
        std::fprintf(stderr, "cdnpayroll: no tables for this year\n");
        return std::atoi(code);
    }
    if (std::getenv("CDNPAYROLL_STANDIN_SILENT"))
        return 0;
    if (const char* text = std::getenv("CDNPAYROLL_STANDIN_PRINT")) {
        std::fputs(text, stdout);
        return 0;
    }

    const long long federal = std::max(0LL, percentOf(income, 1500) - federalCode * 1000);
    const long long provincial = std::max(0LL, percentOf(income, 500) - provincialCode * 500);
    const long long ei = eiExempt ? 0 : std::min(percentOf(income, 163), std::max(0LL, kEiMaximum - eiYearToDate));
    const long long basicExemption = (350000 + periods / 2) / periods;
    const long long cpp = std::min(percentOf(income - basicExemption, 595), std::max(0LL, kCppMaximum - cppYearToDate));
    const long long net = income - federal - provincial - ei - cpp;
    std::printf("%s, 'feds': '%s', 'prov': '%s', 'EI': '%s', 'C': '%s', 'netpay': '%s'\n", arguments.echo().c_str(),
                money(federal).c_str(), money(provincial).c_str(), money(ei).c_str(), money(cpp).c_str(),
                money(net).c_str());
    return 0;
}
