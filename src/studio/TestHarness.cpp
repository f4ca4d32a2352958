#include "studio/TestHarness.h"

#include <QtGlobal>

namespace tavrin {
namespace {

const char kHarnessVariable[] = "XCTestConfigurationFilePath";

} // namespace

bool isRunningTests() {
    static const bool running = qEnvironmentVariableIsSet(kHarnessVariable);
    return running;
}

} // namespace tavrin
