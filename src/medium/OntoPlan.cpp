#include "medium/OntoPlan.h"

#include "platform/AsciiText.h"
#include "platform/FileIdentity.h"

namespace fs = std::filesystem;

namespace qv::medium {

OntoPlan planOnto(const MediumCommandLine& line, const std::set<fs::path>& outputs) {
    OntoPlan plan;
    // By identity: a link or another name of the base is the base.
    const auto baseId = identityOf(fs::path(line.onto));
    const auto targetId = identityOf(fs::path(line.target));
    if (baseId && targetId && *baseId == *targetId) {
        plan.refused = line.target + ": is the base image itself; the base is never changed: name another output";
        return plan;
    }
    plan.base = readBaseImage(line.onto);
    if (!plan.base.problem.empty()) {
        plan.refused = line.onto + ": " + plan.base.problem;
        return plan;
    }
    // The medium's names at the root, each once; a name the base has too,
    // in any case (Joliet's readers do not tell case apart), is a clash.
    std::set<std::string> ours;
    for (const fs::path& output : outputs)
        if (!output.empty()) ours.insert(output.begin()->string());
    for (const std::string& name : ours)
        for (const std::string& theirs : plan.base.rootNames) {
            if (!equalsIgnoringCase(name, theirs)) continue;
            if (!line.replace) {
                plan.refused = line.onto + ": already has " + theirs + " at its root, which the medium writes (" + name +
                               "); --replace replaces it";
                return plan;
            }
            plan.replaced.push_back(theirs);
        }
    return plan;
}

}  // namespace qv::medium
