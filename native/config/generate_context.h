// The program's own configuration: its identifier and the compiled-in record the shell starts from.
#pragma once

#include <vector>

#include "config/app_identifier.h"
#include "shell/acl/page_capability.h"
#include "shell/acl/permission_catalogue.h"
#include "shell/app/app_context.h"

namespace tessel::config {

// Builds the record from compiled-in constants; touches no file.
shell::AppContext generate_context();

// The program's plug-in manifests.
std::vector<shell::ManifestSource> permission_catalogue_source();

// The program's catalogue: derive_permission_catalogue(permission_catalogue_source()).
shell::PermissionCatalogue build_permission_catalogue();

// The page's capability in the main window.
shell::CapabilitySource page_capability_source();

// shell::resolve_page_capability(catalogue, page_capability_source()).
shell::PageCapability resolve_page_capability(const shell::PermissionCatalogue& catalogue);

}  // namespace tessel::config
