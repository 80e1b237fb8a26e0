#pragma once
// The names Qt files the program under: they decide where the system settings
// store keeps its file (~/.config/<organisation>/<application>.conf), so the
// tests that seed or read the settings use the same constants.

// The organisation name given to QCoreApplication.
extern const char* const kOrganizationName;
// The organisation's internet domain given to QCoreApplication.
extern const char* const kOrganizationDomain;

// Sets the organisation name and domain and the application name (the
// product name of the published AppConfig, else "Vindral").
void set_application_names();
