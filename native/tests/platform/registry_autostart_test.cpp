/*
 * Tests autostart through the registry. registry_enable_autostart writes the quoted launch command
 * as a string under the Run key, then writes a binary flag under the StartupApproved key when that
 * key exists. registry_disable_autostart deletes the Run value, and registry_autostart_enabled
 * combines the Run value with the flag. Each test uses a MemoryRegistry, an in-memory registry
 * whose keys and values the test sets and reads back, and whose writes to a chosen key can be
 * refused.
 */
#include "platform/registry_autostart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_registry.h"

namespace tessel::platform {
namespace {

using test::binary_value;
using test::MemoryRegistry;
using test::string_value;
using Bytes = std::vector<std::uint8_t>;

// Key paths and the enabled bytes come from the header's constants. kEnabled is copied into a byte
// vector so it can be compared with stored binary values.
const std::string kRun(kRunKey);
const std::string kApproved(kStartupApprovedRunKey);
const Bytes kEnabled(kStartupApprovedEnabled.begin(), kStartupApprovedEnabled.end());

// The default program path contains spaces, so the Run value has to quote it.
AutostartLauncher launcher(std::filesystem::path program = "C:\\Program Files\\Tessel\\tessel.exe") {
  return {"tessel", std::move(program), {"--flag1", "--flag2"}};
}

// A registry with both keys, as on a current system.
MemoryRegistry both_keys() {
  MemoryRegistry registry;
  registry.add_key(kRun);
  registry.add_key(kApproved);
  return registry;
}

TEST(RegistryAutostart, EnableWritesBothValues) {
  MemoryRegistry registry = both_keys();
  ASSERT_TRUE(registry_enable_autostart(registry, launcher()).ok());
  // The program goes inside quotes and each argument follows after a single space.
  EXPECT_EQ(registry.value(kRun, "tessel"),
            string_value(R"("C:\Program Files\Tessel\tessel.exe" --flag1 --flag2)"));
  // Here the flag is checked against literal bytes, while later tests compare it with kEnabled,
  // which pins the constant's value as well.
  EXPECT_EQ(registry.value(kApproved, "tessel"), binary_value(Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(registry_autostart_enabled(registry, launcher()).value(), true);
}

TEST(RegistryAutostart, WithoutTheStartupApprovedKeyOnlyTheRunValueIsWritten) {
  MemoryRegistry registry;
  registry.add_key(kRun);
  ASSERT_TRUE(registry_enable_autostart(registry, launcher()).ok());
  EXPECT_TRUE(registry.value(kRun, "tessel").has_value());
  // Enabling never creates StartupApproved, and without that key a Run value alone counts as
  // enabled.
  EXPECT_FALSE(registry.has_key(kApproved));  // never created
  EXPECT_EQ(registry_autostart_enabled(registry, launcher()).value(), true);
}

TEST(RegistryAutostart, EveryEnableRewritesStaleValues) {
  MemoryRegistry registry = both_keys();
  // A stale path together with a flag that counts as disabled: enabling must overwrite both
  // values.
  registry.put(kRun, "tessel", string_value("C:\\old\\tessel.exe --flag1 --flag2"));
  registry.put(kApproved, "tessel", binary_value({3, 0, 0, 0, 0x10, 0x2f, 0x9a, 0x41, 0x5c, 0xd8, 0x01, 0x00}));
  EXPECT_EQ(registry_autostart_enabled(registry, launcher()).value(), false);

  ASSERT_TRUE(registry_enable_autostart(registry, launcher("D:\\moved\\tessel.exe")).ok());
  EXPECT_EQ(registry.value(kRun, "tessel"), string_value(R"("D:\moved\tessel.exe" --flag1 --flag2)"));
  EXPECT_EQ(registry.value(kApproved, "tessel"), binary_value(kEnabled));
  EXPECT_EQ(registry_autostart_enabled(registry, launcher()).value(), true);
}

// Writes happen in order, Run first. A failure there stops before the flag is written, while a
// failure on the flag still leaves the Run value in place.
TEST(RegistryAutostart, EnableFailsWhenTheRunValueCannotBeWritten) {
  {
    MemoryRegistry registry;
    registry.add_key(kApproved);
    // A missing Run key is not created, so enabling fails.
    EXPECT_FALSE(registry_enable_autostart(registry, launcher()).ok());  // no Run key
    EXPECT_FALSE(registry.has_key(kRun));
    EXPECT_TRUE(registry.values(kApproved).empty());
  }
  {
    MemoryRegistry registry = both_keys();
    registry.refuse_writes(kRun);
    EXPECT_FALSE(registry_enable_autostart(registry, launcher()).ok());
    EXPECT_TRUE(registry.values(kApproved).empty());  // stops before the second value
  }
  {
    MemoryRegistry registry = both_keys();
    registry.refuse_writes(kApproved);
    EXPECT_FALSE(registry_enable_autostart(registry, launcher()).ok());
    EXPECT_TRUE(registry.value(kRun, "tessel").has_value());
  }
}

TEST(RegistryAutostart, DisableDeletesOnlyTheRunValue) {
  MemoryRegistry registry = both_keys();
  registry.put(kRun, "OtherApp", string_value("C:\\other.exe"));
  ASSERT_TRUE(registry_enable_autostart(registry, launcher()).ok());
  ASSERT_TRUE(registry_disable_autostart(registry, launcher()).ok());
  EXPECT_FALSE(registry.value(kRun, "tessel").has_value());
  EXPECT_TRUE(registry.value(kRun, "OtherApp").has_value());
  // Disabling leaves the flag alone, and without the Run value the entry reads as disabled
  // whatever the flag says.
  EXPECT_EQ(registry.value(kApproved, "tessel"), binary_value(kEnabled));
  EXPECT_EQ(registry_autostart_enabled(registry, launcher()).value(), false);
  // A second disable succeeds, since a missing value is not an error.
  EXPECT_TRUE(registry_disable_autostart(registry, launcher()).ok());  // already gone
}

TEST(RegistryAutostart, IsEnabledNeedsTheRunValueAndAnEnabledFlag) {
  struct Case {
    const char* name;
    bool run_value;
    bool approved_key;
    std::optional<Bytes> approved_value;
    bool enabled;
  };
  // The Run value is required. The flag can only turn the entry off, and a missing key, a missing
  // value or bytes that startup_approved_counts_as_enabled accepts all leave it enabled.
  const Case cases[] = {
      {"nothing", false, true, std::nullopt, false},
      {"flag only", false, true, kEnabled, false},
      {"run, no flag", true, true, std::nullopt, true},
      {"run, no key", true, false, std::nullopt, true},
      {"run, enabled flag", true, true, kEnabled, true},
      {"run, short flag", true, true, Bytes{3, 1, 1}, true},
      {"run, zero tail", true, true, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"run, disabled flag", true, true, Bytes{3, 0, 0, 0, 0x10, 0x2f, 0x9a, 0x41, 0x5c, 0xd8, 0x01, 0x00}, false},
      {"run, last byte set", true, true, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRegistry registry;
    registry.add_key(kRun);
    if (c.approved_key) registry.add_key(kApproved);
    if (c.run_value) registry.put(kRun, "tessel", string_value("\"C:\\tessel.exe\" --flag1 --flag2"));
    if (c.approved_value) registry.put(kApproved, "tessel", binary_value(*c.approved_value));
    auto enabled = registry_autostart_enabled(registry, launcher());
    ASSERT_TRUE(enabled.ok()) << enabled.error();
    EXPECT_EQ(*enabled, c.enabled);
  }
}

TEST(RegistryAutostart, StartupApprovedRuleOnTheLastEightBytes) {
  struct Case {
    Bytes data;
    bool enabled;
  };
  // By these cases, only the last eight bytes decide. Data shorter than eight bytes counts as
  // enabled, and so do all-zero last eight bytes whatever comes before them. In {2,0,0,0,1,...}
  // the 1 sits at index 4, inside the last eight of twelve bytes, so it reads as disabled.
  const Case cases[] = {
      {{}, true},
      {{1, 2, 3, 4, 5, 6, 7}, true},
      {{0, 0, 0, 0, 0, 0, 0, 0}, true},
      {{0, 0, 0, 0, 0, 0, 0, 1}, false},
      {{9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  // The size goes into the failure message so the cases can be told apart.
  for (const Case& c : cases) EXPECT_EQ(startup_approved_counts_as_enabled(c.data), c.enabled) << c.data.size();
}

}  // namespace
}  // namespace tessel::platform
