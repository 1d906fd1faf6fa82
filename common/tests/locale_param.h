#pragma once
// Runs a test body in the C locale and again under a comma-decimal locale when one is installed.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace common::testing_support {

class LocaleParam : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, GetParam()) == nullptr) {
            GTEST_SKIP() << "locale " << GetParam() << " is not installed";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

inline std::string localeParamName(const ::testing::TestParamInfo<const char*>& param) {
    return param.param[0] == 'C' ? "C" : "de_DE";
}

}  // namespace common::testing_support

#define COMMON_INSTANTIATE_LOCALES(Suite)                                           \
    INSTANTIATE_TEST_SUITE_P(Locales, Suite, ::testing::Values("C", "de_DE.UTF-8"), \
                             ::common::testing_support::localeParamName)
