#include "actions/registration.h"

#include "actions/dispatcher.h"
#include "api/confirm_handler.h"
#include "host/app.h"
#include "intent/catalogues.h"

namespace yaro {

void registerDesktop(App& app) {
  registerCatalogues(app.ops);
  app.ops.runAction = [desktop = systemDesktop()](const std::string& kind, const std::string& arg) {
    return runAction(desktop, kind, arg);
  };
  app.ops.findFile = [desktop = systemDesktop()](const std::string& name) {
    return findUserFile(desktop, name);
  };
  app.ops.addPending = [&app](const std::string& kind, const std::string& arg,
                              const std::string& say) { return addPending(app, kind, arg, say); };
}

}  // namespace yaro
