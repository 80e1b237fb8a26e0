#pragma once
// The template kinds EntityTemplate::from_json can build, by their "class".

// Registers the kinds ("custom"). Called at start-up before any configuration
// file, folder description or annotation is read, and by tests and fuzz targets.
void register_template_kinds();
