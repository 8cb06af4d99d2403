#include <gtest/gtest.h>

#include "privileges.h"

// Wine runs as an administrator with an elevated token.
TEST(Privileges, AdministratorGetsAllFive) {
  EXPECT_EQ(EnablePrivileges(kAllPrivileges), 0u);
  EXPECT_TRUE(EnablePrivilege(L"SeBackupPrivilege"));
}

TEST(Privileges, NothingAskedNothingFailed) {
  EXPECT_EQ(EnablePrivileges(0), 0u);
  EXPECT_EQ(EnablePrivileges(0xFFFFFFE0u), 0u);  // bits without a privilege are ignored
}

TEST(Privileges, UnknownNameFails) {
  EXPECT_FALSE(EnablePrivilege(L"SeNoSuchPrivilege"));
  EXPECT_FALSE(EnablePrivilege(L""));
}
