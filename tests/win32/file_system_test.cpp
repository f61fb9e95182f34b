// The process-wide setting that keeps file tests on empty drives quiet.
#include <gtest/gtest.h>

#include <windows.h>

#include "win32_file_system.h"

namespace kestrova::win32 {
namespace {

TEST(ErrorMode, CriticalErrorsFailQuietlyAndTheOtherFlagsStay) {
    const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    FailCriticalErrorsQuietly();
    EXPECT_EQ(GetErrorMode(),
              static_cast<UINT>(SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS));
    FailCriticalErrorsQuietly();
    EXPECT_EQ(GetErrorMode(),
              static_cast<UINT>(SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS));
    SetErrorMode(before);
}

}  // namespace
}  // namespace kestrova::win32
