/*
 * Checks list_drivers against the drivers registered for the tests. Each description must appear
 * once, and the set must match the registered names exactly. For the driver registered with many
 * long attributes, every Notes entry must arrive as a complete key=value string, alongside its
 * Driver entry.
 */
#include "tarvodbc/environment.h"
#include "tests/support/odbc_test_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tarvodbc;

TEST(ListDrivers, ListsEachRegisteredDriverOnceWithItsAttributes) {
    const std::vector<DriverInfo> drivers = list_drivers();
    std::set<std::string> names;
    for (const DriverInfo& driver : drivers)
        EXPECT_TRUE(names.insert(driver.description).second) << "listed twice: " << driver.description;
    EXPECT_EQ(names, (std::set<std::string>{sqlite_driver_name, postgres_driver_name, fault_driver_name,
                                            fault_pk_driver_name, long_attributes_driver_name,
                                            sql_server_stand_in_name, sql_server_legacy_stand_in_name}));

    const auto long_entry = std::find_if(drivers.begin(), drivers.end(), [](const DriverInfo& driver) {
        return driver.description == long_attributes_driver_name;
    });
    ASSERT_NE(long_entry, drivers.end());
    // Together the notes are longer than the first buffer, so the list was read again, whole.
    for (int note = 1; note <= long_attribute_count; ++note) {
        // Each attribute is matched as a whole key=value string, so a truncated value would not be
        // found.
        const std::string expected = "Notes" + std::to_string(note) + "=" + long_attribute_value(note);
        EXPECT_NE(std::find(long_entry->attributes.begin(), long_entry->attributes.end(), expected),
                  long_entry->attributes.end())
            << expected;
    }
    // rfind from position 0 is a prefix test for "Driver=".
    EXPECT_TRUE(std::any_of(long_entry->attributes.begin(), long_entry->attributes.end(),
                            [](const std::string& a) { return a.rfind("Driver=", 0) == 0; }));
}
