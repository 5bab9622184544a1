/*
 * Keeps one process-wide driver pointer, null until installed; replacing it does not delete the
 * previous driver.
 */
#include "engine/platform/view/GxDisplayLinkDriver.h"

namespace gx {

namespace {
GxDisplayLinkDriver* s_driver = nullptr;
}  // namespace

void installDisplayLinkDriver(GxDisplayLinkDriver* driver)
{
    s_driver = driver;
}

GxDisplayLinkDriver* installedDisplayLinkDriver()
{
    return s_driver;
}

}  // namespace gx
