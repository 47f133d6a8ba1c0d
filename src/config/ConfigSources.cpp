/*
 * Passes the request on to DefaultHosts with the configuration's options model.
 */
#include "config/ConfigSources.h"

#include "config/Config.h"
#include "config/DefaultHosts.h"

void UnlinkedConfigSources::setupDefaultHosts(Config& config) { DefaultHosts::SetupDefaultHosts(config.model()); }
