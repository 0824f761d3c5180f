// Fuzz target: the page of a dropped web address, read for its title (the
// proposed service name). Any input must give a result, never a crash, in
// time and memory proportional to its size: no title longer than the page.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "mainwindow/page_title.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzcheck::require(mainwindow::pageTitleOf(page).size() <= page.size(), "no title longer than the page");
    return 0;
}
