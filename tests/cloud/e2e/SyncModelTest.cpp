// The sync model (SyncModel.h) over a few fixed seeds on each backend, each
// a sequence of steps by three devices and another system on the server.
// VINDRAL_SYNC_MODEL_SEEDS=FIRST:COUNT (or COUNT, from 1) runs that many
// seeds instead, for a longer search by hand; VINDRAL_SYNC_MODEL_STEPS sets
// the length of each sequence; VINDRAL_SYNC_MODEL_KEEP=DIR keeps a copy of
// the devices and the server of each sequence that found a fault there, and
// VINDRAL_SYNC_MODEL_TRACE prints every run; VINDRAL_SYNC_MODEL_OPEN runs the
// seeds that end in a fault the program still has instead;
// VINDRAL_SYNC_MODEL_IN_PROCESS runs their devices in this process, as the
// once-found sequences always do; VINDRAL_SYNC_MODEL_NO_REPLAYS skips those;
// VINDRAL_SYNC_MODEL_GENERATION=N draws the seeds as generation N did.
// A search of more than a few minutes needs VINDRAL_TEST_HANG_SECONDS above
// its length.
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cloud/e2e/RandomSteps.h"
#include "cloud/e2e/Scenario.h"
#include "cloud/e2e/SyncModel.h"

namespace SyncModelTest {

namespace fs = std::filesystem;
using namespace SyncScenarios;

// Runs drawn sequences of sync steps and turns what the model finds into test failures. Control
// takes two ways into run_seed: the parameterised test hands run_seeds a list of seeds for its
// backend, and each row of kOnceFound becomes a test of its own, registered before main. Both read
// the same result, a report string whose emptiness means that nothing was found. The backend is
// asked through backend(), so a replay can answer from its row where no gtest parameter exists.
// Environment variables choose seeds, length and generation, and those that choose seeds make the
// replays skip themselves.
class Model : public Scenario {
 public:
  using Scenario::Scenario;
  // Runs one seed; its report, empty when it found nothing. The devices run
  // in this process (as the fuzz target runs them) when inside is set.
  std::string run_seed(uint32_t seed, int steps, int generation, bool inside) {
    // Has to come before the model is built: run_seeds puts one seed after another through this
    // same fixture, and the model takes the fixture by reference, so a sequence must not begin on
    // the devices and the server the previous seed left. A fault found on leftovers could not be
    // drawn again from its seed alone.
    start_afresh();
    // The seed is the one input of the draws, which is why a report needs to name little more than
    // the seed to be repeated. The source is declared before the model because the model keeps a
    // reference to it: locals are destroyed in reverse order, so the model goes first and the
    // reference holds for its whole life.
    RandomSteps source(seed);
    // Set on each call, not once, so that the choice made for one seed does not carry over to the
    // next on the same fixture. It stands before the model is built and run, since the runs of the
    // devices that the flag governs happen inside model.run().
    in_process = inside;
    // The fixture and the source are held by reference, while steps and generation are copied. The
    // number of steps is an upper bound, as the model stops earlier when the source runs out. The
    // generation belongs to the identity of a sequence as much as the seed does: seed 18 on the
    // filesystem stands in kOnceFound for generation 1 and again for generation 2, as two
    // different sequences.
    SyncModel model(*this, backend(), source, steps, generation);
    // Runs the steps and then the closing comparison of all devices with the server, so faults of
    // both parts arrive in one list. The list holds the first fault of each kind and device, so
    // its length tells how many sorts of trouble there were, not how often each occurred.
    const std::vector<SyncModel::Fault> faults = model.run();
    // The empty string is the sign for "nothing found" that run_seeds and OnceFoundSequence test
    // for. Returning here also means that a sequence without faults is never copied to the
    // directory kept for a look by hand, and that its steps are not listed.
    if (faults.empty()) return "";
    // Read after the run and before the report is put together, while the scratch directory still
    // holds this sequence. The next call of run_seed begins afresh, so a copy made any later than
    // this function would show another seed's state or none.
    if (const char* keep = std::getenv("VINDRAL_SYNC_MODEL_KEEP")) {
      // The devices and the server as the sequence left them, for a look by hand.
      std::error_code error;
      // With the directory /tmp/kept and seed 17 the copy goes to /tmp/kept/seed-17. That last
      // directory is made by the copy, but its parent has to exist, since std::filesystem makes
      // one level only here. Links are copied as links, so the copy shows what stood there and not
      // what it pointed to. The overload with an error code does not throw when the copy fails,
      // and the report is still returned.
      fs::copy(scratch.path().to_string(), std::string(keep) + "/seed-" + std::to_string(seed),
               fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    }
    // From this line on the report is never empty, whatever the faults say, so a caller cannot
    // take a faulty sequence for a good one. The braces build the parameter info that gtest would
    // pass to backend_name, which also names the instantiated tests; the index in it is simply
    // filled with 0, as no parameter list stands behind this call.
    std::string report = "seed " + std::to_string(seed) + " (" + backend_name({backend(), 0}) + "):";
    // One line for each fault, its kind in brackets in front. The kinds are the short words listed
    // at SyncModel::Fault, so a long log of many seeds can be searched by kind, for example for
    // "[lost]", without reading the texts.
    for (const SyncModel::Fault& f : faults) report += "\n[" + f.kind + "] " + f.text;
    // The whole log of the sequence follows the faults, in the order in which the steps were made.
    // It matters for a search by hand, where the seed tells how to draw the sequence again but not
    // what happened in it.
    report += "\nsteps:";
    // Steps are numbered from 0, since the number is used before it is raised: the first logged
    // line reads "0. ..." and the last of 24 lines reads "23. ...". The log is the model's own, so
    // the numbers count its lines, which need not equal the steps asked for.
    int n = 0;
    // The steps are read from the model, so this has to happen while the model is alive; the
    // strings are copied into the report, which outlives it.
    for (const std::string& s : model.steps()) report += "\n  " + std::to_string(n++) + ". " + s;
    // The caller decides what the report means: run_seeds adds it as a failure and goes on with
    // the next seed, while a replay fails its one test with it. This function itself records no
    // gtest failure, so it can serve both.
    return report;
  }
};

// The length of a sequence: the environment's number when it is above 0, otherwise the caller's
// own. run_seeds falls back to 24 and a replay to the steps of its row. With 48 set, a row that
// needs 8 steps is run with 48 as well, so the variable reaches the replays too.
int steps_wanted(int fallback) {
  // getenv gives null for a variable that is not set. The next line tests the pointer before
  // std::atoi sees it, and that order has to stay, since atoi may not be given null.
  const char* text = std::getenv("VINDRAL_SYNC_MODEL_STEPS");
  // std::atoi gives 0 for text that does not begin with a number, so one comparison sends "abc",
  // "", "0" and "-3" alike to the fallback, and "48" gives 48. A sequence of no steps can
  // therefore not be asked for by mistake, where it would pass without testing any step.
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// Runs seeds (or those VINDRAL_SYNC_MODEL_SEEDS names) and fails on every
// sequence that found a fault.
void run_seeds(Model& model, std::vector<uint32_t> seeds) {
  // The variable replaces the caller's list as a whole, the empty list of the open seeds included,
  // so it wins when both variables are set. The same range runs on each backend, since each
  // instance of the parameterised test comes through here; a gtest filter narrows it to one.
  if (const char* wanted = std::getenv("VINDRAL_SYNC_MODEL_SEEDS")) {
    // A std::string of its own gives find and substr to work with, and keeps the text independent
    // of the environment's storage.
    const std::string text = wanted;
    // The colon tells the two forms apart: with one, the text is FIRST:COUNT; without one, find
    // gives npos and the whole text is COUNT. The two lines that follow both ask this same value,
    // so they cannot read the text in different forms.
    const size_t colon = text.find(':');
    // "40" has no colon, so the first seed is 1; for "5000:200" the part before the colon gives
    // 5000. std::stoul throws when no digits stand at the front, so the form with a colon needs a
    // number before it as well as after it.
    const uint32_t first = colon == std::string::npos ? 1 : static_cast<uint32_t>(std::stoul(text.substr(0, colon)));
    // "40" is read whole and gives 40; "5000:200" is read from just behind the colon and gives
    // 200. The second number is a count and not the last seed: 5000:200 ends with seed 5199.
    const uint32_t count = static_cast<uint32_t>(std::stoul(colon == std::string::npos ? text : text.substr(colon + 1)));
    // Without this the seeds asked for would be added to the suite's own. On the filesystem "5:3"
    // would then run 1, 8 and 17 before 5, 6 and 7, and the totals printed at the end would count
    // all six.
    seeds.clear();
    // The upper end is left out: for 5:3 the loop gives 5, 6 and 7 and stops at 8. A count of 0
    // leaves the list empty, and the test then runs no sequence. The sum is taken in 32 bits, as
    // the seeds are, so FIRST plus COUNT has to fit there.
    for (uint32_t s = first; s < first + count; ++s) seeds.push_back(s);
  }
  // Read once before the loop, so all seeds of one call share a length and the rate printed at the
  // end compares like with like. The fallback of 24 is also what a row of kOnceFound gets when it
  // names no steps, so a sequence found by a search of default length can be entered there without
  // a length.
  const int steps = steps_wanted(24);
  // A sequence an earlier generation drew is drawn again by that one.
  const char* drawn_by = std::getenv("VINDRAL_SYNC_MODEL_GENERATION");
  // The same rule as for the steps: a number above 0 counts, and anything else gives the present
  // generation. It is needed to repeat a seed from an old report. Seed 90 drawn by generation 2,
  // for example, is another sequence under generation 4, and running it without the variable would
  // say nothing about the old finding.
  const int generation = drawn_by && std::atoi(drawn_by) > 0 ? std::atoi(drawn_by) : SyncModel::kGeneration;
  // The steady clock only moves forward, so a search of hours is measured rightly even when the
  // machine's time is set meanwhile. The start is taken after the variables are read and before
  // the first seed, so the time is that of the sequences alone.
  const auto start = std::chrono::steady_clock::now();
  // Counts sequences, not faults: a seed whose report names three kinds of fault raises it by one.
  // The summary can then be read against the number of seeds.
  int faulty = 0;
  // Each seed is run whatever the ones before it gave. A search is meant to bring home all its
  // findings in one go, so nothing in the loop leaves it early on a fault.
  for (uint32_t seed : seeds) {
    // In this process only when asked, or where every scenario runs so (the
    // sanitizer builds): the suite's own seeds run the devices as users run
    // them, each a program of its own.
    const bool inside = std::getenv("VINDRAL_SYNC_MODEL_IN_PROCESS") || std::getenv("VINDRAL_SYNC_SCENARIO_IN_PROCESS");
    // The choice of where the devices run was made by the mere presence of either variable:
    // getenv's pointer is tested, not its text, so "0" or an empty value turns it on as well. To
    // have the devices run as programs of their own, both variables must be unset.
    const std::string report = model.run_seed(seed, steps, generation, inside);
    // One line for each seed, also when nothing was found, so that a long search shows how far it
    // has come and which seed was the last to finish. The length stands beside the seed because
    // both are needed to repeat the run; the findings themselves follow through gtest.
    std::printf("sync model: seed %u, %d steps: %s\n", seed, steps, report.empty() ? "nothing found" : "FAULT");
    // When stdout goes to a file or a pipe it is buffered in blocks, so without the flush the last
    // lines would be lost if a later seed crashed or was stopped for hanging. With it, the last
    // line printed names the seed before the one that broke off.
    std::fflush(stdout);
    // An empty report is the agreed sign for a sequence without faults, so no other value needs to
    // be passed back from run_seed.
    if (!report.empty()) {
      // Raised in the same branch that records the failure, so the number in the summary and the
      // failures gtest shows agree.
      ++faulty;
      // ADD_FAILURE marks the test as failed and lets it go on, where a FAIL would return from
      // run_seeds and leave the remaining seeds unrun. The report holds the seed, the backend, the
      // faults and the steps, so each failure can be read without the others.
      ADD_FAILURE() << report;
    }
  }
  // The duration is turned into seconds as a double before it is divided, so parts of a minute
  // survive: 90 seconds give 1.5. Whole minutes would show a short run as 0 and make the rate
  // below meaningless.
  const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
  // The last line sums up a search: with 30 seeds in 1.5 minutes it gives 20.0 sequences a minute,
  // a figure to plan the COUNT of a longer one by. The test for more than 0 minutes keeps the
  // division defined when an empty list of seeds finishes within no measurable time; the rate is
  // then printed as 0.0.
  std::printf("sync model: %zu sequences, %d with faults, %.1f minutes, %.1f sequences a minute\n", seeds.size(), faulty,
              minutes, minutes > 0 ? static_cast<double>(seeds.size()) / minutes : 0.0);
}

// Runs once for each backend named in the instantiation at the end: three seeds on the filesystem
// and one on WebDAV, unless the environment asks for others. It is the one test here that
// hand-picked seeds go through, which is why the replays name it when they skip themselves;
// whoever renames it has to change their message too.
TEST_P(Model, SeededSequencesLoseNothingAndEndInStep) {
  // Sequences in which the model finds nothing. Filesystem 17 leaves a
  // picture alone in a server folder early, before a new device reads it.
  std::vector<uint32_t> seeds =
      GetParam() == Backend::filesystem ? std::vector<uint32_t>{1, 8, 17} : std::vector<uint32_t>{1};
  // The replays skip themselves under this variable too. With no open seeds entered here, setting
  // it alone therefore runs no sequence at all, and the test passes with 0 sequences in its
  // summary. Seeds asked for by VINDRAL_SYNC_MODEL_SEEDS still run, since run_seeds replaces the
  // empty list with them.
  if (std::getenv("VINDRAL_SYNC_MODEL_OPEN")) {
    // These end in a fault the sync still has; each joins the sequences that
    // once found a fault once it is mended. None stands open now.
    seeds = {};
  }
  // The fixture hands itself over, as gtest derives the class of this test from Model. The list is
  // passed by value, so run_seeds may clear and refill its own copy.
  run_seeds(*this, seeds);
}

// Sequences that found a fault the sync has since lost, each a test of its
// own (ModelOnceFound.<backend>_<seed>), so that the shards share them out.
struct OnceFound {
  // Serves twice: OnceFoundSequence answers backend() with it, which decides what the sequence
  // runs against, and the registration puts it into the name of the test. A seed found on one
  // backend belongs to that backend: seed 5 has a row for each, because it was found on both.
  Backend backend;
  // The same number may stand in several rows as long as the backend or the generation differs,
  // since these three make up the test's name. Two rows alike in all three would share a name, and
  // a filter could not pick one of them.
  uint32_t seed;
  // Read in one place, the message of a replay that fails again. Each text completes the words "it
  // once found", so a new one should read on from there. A note in brackets at the front tells the
  // rows whose cause was not the sync: a false finding, a fault of the model, or a mutant the
  // sequence is kept to catch. Copies of a row share the pointer, which is fine for string
  // literals, as they live as long as the program.
  const char* found;   // what it found before the mend
  // A row that leaves this out is drawn by generation 1, not by the present one, so a sequence
  // found today has to name its generation. With the wrong one the seed draws other steps, and the
  // replay would pass without having tested what its text says. It also stands before the steps,
  // so a row that gives a length must give the generation first: "3, 8" is generation 3 and 8
  // steps.
  int generation = 1;  // of the model that drew it (SyncModel::kGeneration)
  // The default agrees with the length run_seeds uses when none is asked for. A smaller number
  // saves time in a suite of this many replays: a fault met at step 8 needs no 16 further steps. A
  // larger one is no matter of taste, since a sequence found with 48 steps may not reach its fault
  // within 24. VINDRAL_SYNC_MODEL_STEPS overrides it for each row.
  int steps = 24;      // the fewest steps of the draw that found it
};
// Adding a row is all it takes to add a test, since the registration below walks this array. The
// array has to stay above kOnceFoundRegistered in this file: namespace variables of one file are
// initialised from top to bottom, and that initialiser reads the rows before main. The order of
// the rows has no meaning for the sequences, as each replay has a fixture of its own. A row such
// as seed 6016 with "3, 8" becomes a test whose name ends in _6016_g3.
const OnceFound kOnceFound[] = {
    {Backend::filesystem, 2, "a move meeting a retitle that left the photo twice everywhere"},
    {Backend::filesystem, 5, "a file manager's copy of a bundle that stayed one id twice"},
    {Backend::webdav, 5, "a file manager's copy of a bundle that stayed one id twice"},
    {Backend::webdav, 2,
     "a device that kept a bundle at its old place, which another device had moved into a new folder, while a "
     "server folder could not be listed, and pulled it at its new place too"},
    {Backend::filesystem, 13,
     "a folder moved on one device while a photo in it was edited on another, which left the photo twice everywhere"},
    {Backend::filesystem, 7,
     "a file manager's copy given an id of its own and pushed with an older time than its file's, which the next run "
     "pushed again and other devices kept as conflict copies of conflict copies"},
    {Backend::filesystem, 18,
     "a device that pushed a photo again beside its copy that another system had moved and damaged on the server, "
     "which left the photo twice everywhere once that copy read"},
    {Backend::filesystem, 18,
     "(with a server folder that cannot be listed also as root) a device that followed a folder's rename on the "
     "server, lost the record of a photo in it whose deletion waited on that folder, and pushed it again",
     2},
    {Backend::filesystem, 30,
     "a folder renamed on the server that lost its description there, whose library copy went into a device's "
     "deleted entries with the inner folder that had followed the server's"},
    {Backend::filesystem, 11,
     "two devices that moved one photo whose server directory could not be read (several annotation files), and "
     "both pushed their moves"},
    {Backend::filesystem, 86,
     "a bundle moved on the server with its annotation taken away, which went into every device's deleted entries, "
     "and a photo moved on one device while its server annotation was away, which that device pushed as new, so "
     "that the device that had retitled it held it at its old and its new place"},
    {Backend::filesystem, 31,
     "a folder moved into a bundle's server directory while its annotation was away, which lay inside a bundle once "
     "it came back, synced by no device and named by no run"},
    {Backend::filesystem, 47,
     "a photo moved into a bundle's server directory while its annotation was away, which lay inside a bundle once "
     "it came back, synced by no device and named by no run"},
    {Backend::filesystem, 38,
     "a photo deleted on a device while another moved it, which the device's run pulled at its new place: restored "
     "from the deleted entries, the old one kept the record of its old place and was pushed with the same id beside "
     "it"},
    {Backend::webdav, 18,
     "a device that took another device's rename of a folder while the deletion of a photo moved out of it was held "
     "back (the server folder holding it could not be listed): the rename dropped the photo's record, and the next "
     "run pushed it again beside its unreadable server copy"},
    {Backend::filesystem, 84,
     "a file manager's copy that a device's next run, finding no change time newer than its last, never saw, so the "
     "library held its id twice"},
    {Backend::filesystem, 35,
     "a photo in a folder renamed on one device, whose new folder the run pushed as new, while the server held the "
     "photo retitled by another device: pulled at its old place and pushed at its new, it stood twice and the edit "
     "of the renaming device went to a copy with an id of its own"},
    {Backend::filesystem, 36,
     "a server bundle whose photo another system took away, which a device holding it read as whole and passed over "
     "without a word"},
    {Backend::filesystem, 32,
     "a photo whose folder another system moved into a folder and damaged there, which went into a device's deleted "
     "entries once another device made the folder again at its old place"},
    {Backend::filesystem, 54,
     "a folder renamed on the server that lost its description there while a photo in it had no annotation, which a "
     "device took for deleted with that photo"},
    {Backend::filesystem, 28,
     "a photo another system moved into a synced server folder that could not be listed since before the device's "
     "last run, which went into the device's deleted entries",
     2},
    {Backend::filesystem, 92,
     "a photo another system moved below a synced server folder that could not be listed since before the device's "
     "last run, which went into every device's deleted entries and was lost",
     2},
    {Backend::webdav, 37,
     "a folder another system moved into a synced server folder that answered its listing with 403 since before the "
     "device's last run, which went with its photo into the device's deleted entries",
     2},
    {Backend::filesystem, 42,
     "a folder moved into another on a device while another system had moved that one into it on the server: the "
     "device deleted the server's folder with the other inside and pushed its own anew, so that the photos of the "
     "other went into a device's deleted entries"},
    {Backend::filesystem, 90,
     "a file manager's copy of a photo in its folder, whose original the device then deleted: paired with the "
     "server's photo by id, the copy's name never reached the server",
     2},
    {Backend::webdav, 18,
     "(a false finding) a photo a device pulled under a free name of a free name, where its deleted entries held "
     "the first name",
     2},
    {Backend::filesystem, 186,
     "a photo renamed by another system on the server while a device renamed its folder: without a record at its "
     "new library path, the rename was never taken"},
    {Backend::webdav, 31,
     "a photo retitled on a device that had deleted a folder, into which another system had moved the photo's "
     "folder: the folder came back, the photo was pushed as new beside its moved server copy, and the retitle "
     "stood only on copies with ids of their own, the photo itself without it",
     2},
    {Backend::filesystem, 53,
     "a photo another system moved into a folder under a new name while its annotation was away, which a device "
     "moved into that folder too: once it read, that device kept its own name run after run, the server and the "
     "other devices the other",
     2},
    {Backend::filesystem, 53,
     "a photo another system moved into a folder inside a bundle whose annotation was away: once it was back, a "
     "device that had met the bundle unreadable before the photo's last sync took the photo for deleted",
     3},
    {Backend::filesystem, 67,
     "a folder moved into another on the server that lost its description there, while a device retitled a photo "
     "in it: that device pushed its folder and the photo again at the old place beside the moved one",
     2},
    {Backend::filesystem, 3,
     "a photo edited on a device while another system moved its folder into one that could not be listed, which "
     "the device pushed again at its old place, so that the server held it twice once the folder read",
     2},
    {Backend::filesystem, 76,
     "a photo edited on a device while another system moved its folder below a reserved name, which the device "
     "pushed again at its old place beside it",
     2},
    {Backend::filesystem, 81,
     "a photo moved on a device while another system renamed its folder and damaged its annotation there, which "
     "the device pushed at its new place, so that the photo stood twice once the annotation was back",
     2},
    {Backend::filesystem, 75,
     "a folder renamed on the server by another device that lost its description there, which a device that had "
     "not synced since pulled as new and described anew: once the description was back, that device's folder "
     "stayed under its old name for good, the name being taken by the folder it had pulled",
     2},
    {Backend::filesystem, 137,
     "a photo another system moved into the directory of a bundle that a device could not read already when it "
     "last synced the photo, which went into that device's deleted entries",
     2},
    {Backend::filesystem, 1267,
     "(a false finding) photos a device moved into a chain of folders another system made, which that system then "
     "removed with them, taken for lost",
     2},
    {Backend::filesystem, 1203,
     "(a false finding) a title a user gave a file manager's copy before the sync gave it an id of its own, taken "
     "for lost once the copy bore another title than its source",
     2},
    {Backend::filesystem, 1158,
     "(a false finding) an element a user gave a file manager's copy before the sync gave it an id of its own, "
     "taken for lost once its source had moved into another folder",
     2},
    {Backend::filesystem, 9,
     "(a mutant that deletes a library folder gone from the server before what moves out of it) a folder moved on "
     "one device that lost its description on the server, whose photos another device took into its deleted "
     "entries with the folder",
     2},
    {Backend::filesystem, 32,
     "(a mutant that pushes a photo as new while the server holds its id in a folder the run leaves out) a photo "
     "moved on a device while another system moved its folder and damaged the description there, which the device "
     "pushed at its new place beside the server's, so that the server held it twice",
     2},
    {Backend::filesystem, 11,
     "(a mutant that takes an annotation file in another letter case for the bundle's own) an emptied "
     "annotation.vnm beside a second one spelt Annotation.vnm, which dropped the photo from the server without a "
     "word",
     2},
    {Backend::webdav, 2,
     "(a mutant that takes a marked folder for gone when its own listing answers 404) a folder whose listing "
     "answered 404 while its parent listed it, which went with its photo into a device's deleted entries",
     2},
    {Backend::filesystem, 27,
     "(a mutant that reads a server directory with pictures at its top and a subfolder as a plain folder) a "
     "folder of a picture alone into which another system moved a photo and took its annotation away, into which "
     "a run wrote a description",
     2},
    {Backend::filesystem, 10,
     "(a mutant whose deletions no unreadable server entry holds back) a folder another system moved and whose "
     "description it damaged, whose photo went into every device's deleted entries",
     2},
    {Backend::filesystem, 39,
     "(a mutant whose pull completes any directory of the name the library does not list) a user's own directory "
     "of files into which the pull of another device's new folder of that name wrote a description",
     2},
    {Backend::filesystem, 22,
     "(a mutant that reads the data root as an error once its description is damaged) a damaged description in "
     "the server's data root, after which a run left every folder out while it named only that file",
     2},
    {Backend::filesystem, 48,
     "(a mutant whose failed pull leaves its server entry whole in the saved cache) an annotation removed before "
     "its download, after which another device's runs took the cache's whole bundle and left the photo's newer "
     "version off the server without a word",
     2},
    {Backend::filesystem, 35,
     "a photo turned on a device that renamed its folder under a reserved name and then again, so that its run "
     "pushed the folder as new: a mutant that pairs nothing with a folder pushed as new loses the turn here",
     2},
    {Backend::filesystem, 47,
     "a photo another system moved into a bundle's server directory while its annotation was away, met by every "
     "device once the annotation was back: a mutant whose scan lists no bundle's subfolders leaves it unsynced and "
     "unnamed here",
     3},
    {Backend::filesystem, 61,
     "a server photo whose picture went while a device pulled it, held whole by another device: a mutant that "
     "reads a bundle's files from its annotation alone lets that device pass over the server's copy without a word",
     2},
    {Backend::filesystem, 1155,
     "a folder another system moved into one that a device had renamed to a name the sync keeps, which that device "
     "deleted as gone with the photo in it",
     2},
    {Backend::filesystem, 1257,
     "a folder another system moved into a server folder whose description could not be read since before, which "
     "the devices deleted as gone with the photo in it",
     2},
    {Backend::filesystem, 1217,
     "(a false finding) a photo another system moved below the server folder at the cache's place, which stood "
     "there when the devices last synced the photo, and which they took for gone",
     2},
    {Backend::filesystem, 6016,
     "(a false finding) a photo another device pushed into a server folder that this device had renamed to a name "
     "the sync keeps, left out and named by that folder, whose other photos had lost their annotations on the "
     "server, taken for unnamed",
     3, 8},
    {Backend::filesystem, 6013,
     "(a false finding) a photo pushed under a free name of its folder whose annotation another system then took "
     "away, named by its server directory, taken for unnamed",
     3, 21},
    {Backend::filesystem, 5026,
     "(a false finding) a photo pulled under a free name beside its deleted entry whose server annotation another "
     "system then took away, named by its server directory, taken for unnamed",
     3, 23},
    {Backend::webdav, 514,
     "(a false finding) a photo whose server directory holds its annotation under another name alone, which the "
     "sync reads as the photo's own, taken for one the server lacks",
     3, 23},
    {Backend::filesystem, 5125,
     "a photo another system moved into a bundle a device could not read already, taking its annotation away, which "
     "that device deleted as gone",
     3, 20},
    {Backend::filesystem, 5156,
     "a folder another system moved into a bundle with annotation copies and none named 'annotation.vnm', which a "
     "device deleted as gone with its photo; kept, the photo moved meanwhile in that library was pushed twice",
     3},
    {Backend::filesystem, 6415,
     "(a false finding) another system's unfinished upload, unlistable, renamed by it to a name that is not UTF-8, "
     "left behind by the clean-up at its old name; the sync rightly described it as a plain folder with a loose "
     "file, taken for a torn photo",
     3, 19},
    {Backend::filesystem, 5257,
     "(a false finding) another system's unfinished upload renamed by it into a folder under a name that is not "
     "UTF-8 and pulled as a plain folder, left behind by the clean-up, taken for a torn photo",
     3, 5},
    {Backend::filesystem, 6397,
     "(a false finding) another system's unfinished upload renamed by it, then moved on with the folder a device "
     "renamed and another system moved, left behind by the clean-up, taken for a torn photo",
     3, 15},
    {Backend::filesystem, 5188,
     "(a false finding) another system's unlistable unfinished upload renamed by it into another folder, left "
     "behind by the clean-up, taken for a torn photo",
     3, 8},
    {Backend::filesystem, 6456,
     "(a false finding) another system's unfinished upload renamed by it into a folder a device then renamed, "
     "left behind by the clean-up, taken for a torn photo",
     3, 20},
    {Backend::filesystem, 6017,
     "a folder renamed on a device while another system moved it into one that could not be listed: the device "
     "pushed it as new with the photo in it, so that the server held the photo twice",
     3, 15},
    {Backend::filesystem, 5152,
     "a photo moved out of its folder on a device while another system moved that folder into one that could not "
     "be listed: the device pushed the photo at its new place beside the server's",
     3, 18},
    {Backend::filesystem, 6073,
     "a folder renamed on a device while another system moved it below the server folder at the time file's "
     "place, which the sync never lists: the device pushed it as new with its photos beside the server's",
     3, 23},
    {Backend::filesystem, 5118,
     "a photo one device moved into another folder while a device not synced since edited it and renamed its "
     "folder, and another system moved a folder into the photo's server directory: that device pushed it as new "
     "in its renamed folder beside the server's",
     3},
    {Backend::filesystem, 6187,
     "a photo another system moved, in a folder of its own, into a server folder at the time file's place that "
     "appeared after the device last synced it, and damaged there, which the device took for gone",
     3, 6},
    {Backend::filesystem, 5447,
     "a photo another system moved into a new server folder at the time file's place and whose annotation it "
     "emptied there, which the devices took for gone until it was gone everywhere",
     3, 6},
    {Backend::filesystem, 5198,
     "a photo whose folder one device renamed while another system damaged the server folder's description, which "
     "a device following the rename took for gone though the server held it at its old place",
     3, 10},
    {Backend::filesystem, 5614,
     "the photos of a folder one device renamed while another system damaged the server folder's description, "
     "which a device following the rename took for gone though the server held them at their old place",
     3, 10},
    {Backend::webdav, 545,
     "a folder another system moved into a server folder of an unfinished upload's name, which appeared after "
     "the devices last synced it: they deleted it as gone with the photo in it",
     3, 16},
    {Backend::webdav, 554,
     "a folder renamed on two devices while its server description could not be read, the second pushing it "
     "anew under its name: the first paired its folder with that one by id, not with the unreadable one its "
     "record named, and deleted the photo in it as gone",
     3, 15},
    {Backend::filesystem, 5245,
     "a photo another system moved into a server folder named like an unfinished upload, which no scan walks, "
     "deleted as gone by the device that held it",
     3, 17},
    {Backend::webdav, 612,
     "(a false finding) a photo whose annotation went at a download, inside a folder another system moved into the "
     "server folder at the time file's place, which the model removed: taken for one the model had put back",
     3, 23},
    {Backend::webdav, 653,
     "(a false finding) a photo whose picture and then annotation went at downloads, which the model could no longer "
     "put back: taken for one it had",
     3, 7},
    {Backend::filesystem, 6614,
     "(a false finding) a photo whose picture went at a download and whose annotation another system then took away, "
     "which the model could no longer put back: taken for one it had",
     3, 19},
    {Backend::filesystem, 7254,
     "(a false finding) an annotation another system emptied in a folder it moved, whose folder a device then "
     "moved: taken away and put back empty by another step of that system's, the emptied file was never mended "
     "and every device rightly named it to the end, taken for runs that never settle",
     3, 20},
    {Backend::filesystem, 7320,
     "(a false finding) an annotation another system emptied in a folder a device then renamed, which went again "
     "before a download and came back empty: never mended, it was named to the end, taken for runs that never "
     "settle",
     3, 21},
    {Backend::filesystem, 7285,
     "a folder moved on a device into a chain of folders another system made, too deep there, which went with "
     "the chain into the deleted entries once that system removed it, while the run named it as not synced",
     3},
    {Backend::filesystem, 7529,
     "a photo its user deleted on a device while another system had left only an older copy of its annotation on "
     "the server, which the device took back from that copy",
     3, 23},
    {Backend::filesystem, 9556,
     "a photo another system moved, leaving only an older copy of its annotation, which a device whose user had "
     "deleted the photo read and cached whole: a device holding a newer version took it from that cache over its "
     "own (the first device, which nothing tied to the moved copy, was taken for a fault too: a false finding)",
     3, 22},
    {Backend::webdav, 949,
     "(a false finding) a photo no device had held, of which another system had left only an older copy of its "
     "annotation: taken for a newer version read over",
     3, 21},
    {Backend::webdav, 683,
     "(a false finding) another system's copy of an annotation in a folder at the cache's place that it renamed "
     "since: the clean-up looked for it at its old place, where the cache's file stood by then, and stopped",
     3, 16},
    {Backend::filesystem, 7619,
     "a photo another system moved into a server folder named like an unfinished upload that stood there when the "
     "devices last synced the photo, which they deleted as gone though no scan had looked inside",
     3, 20},
    {Backend::filesystem, 7909,
     "a photo moved in one library while its own server directory could not be listed, pushed as new at its new "
     "place, which another device then held twice",
     3, 20},
    {Backend::filesystem, 7228,
     "(a false finding) a photo another device pushed into a server folder that this library had renamed to a name "
     "the sync keeps, left out of the refused folder the run named, taken for one left out without a word",
     3, 9},
    {Backend::filesystem, 7521,
     "(a false finding) an emptied annotation removed before its download after a rename above it, put back "
     "empty, so that its own put-back no longer knew it: every device named it to the end",
     3, 17},
    {Backend::webdav, 950,
     "(a false finding) an emptied annotation taken away after a rename above it and put back empty, so that its "
     "own put-back no longer knew it: every device named it to the end",
     3, 18},
    {Backend::filesystem, 7623,
     "(a false finding) a photo whose picture went at a download and whose annotation another system then took "
     "away, neither put back, left an empty server directory that the devices named or took for a folder",
     3, 22},
    {Backend::webdav, 906,
     "(a false finding) a folder a user moved into another system's chain, one deeper than the sync follows, "
     "rightly named by that device's every run after the chains were gone from the server, as the user never "
     "moved it out",
     3},
    {Backend::filesystem, 8799,
     "(a false finding) a photo a device deleted, then its folder, then the photo again restored inside the "
     "deleted folder: taken for restored, and for lost once the others followed the deletion",
     3, 14},
    {Backend::filesystem, 7448,
     "a photo another system moved into a server folder with a damaged description, which then could not be listed: "
     "the folder counted as met before the photo was last synced, and the photo went as deleted",
     3, 15},
    {Backend::filesystem, 7309,
     "a folder another system moved into a server folder a user had deleted: the deletion took it and its photo",
     3, 21},
    {Backend::filesystem, 7162,
     "a folder another system renamed onto the name of a server folder without description, which a device had pulled "
     "as a folder of its own: the device paired the renamed one with it by id and deleted its own with a photo in it",
     3},
    {Backend::webdav, 836,
     "a photo moved in the library while another system moved it into a server entry that could not be read and "
     "removed its folder: the deletion of the emptied folder dropped the record that held its push back, and the "
     "photo stood twice on the server",
     3, 19},
    {Backend::webdav, 1136,
     "a folder moved on a device into a chain of folders another system made and pushed there, too deep below, "
     "which went with the chain into the deleted entries once that system removed it, while the run named it as "
     "not synced",
     3, 22},
    {Backend::filesystem, 8319,
     "a folder renamed in a library while the server's could not be read, pushed as one of its own: once the old one "
     "read again it was deleted before the folder inside it followed the rename, and the photos in it went into "
     "another device's deleted entries",
     3, 24},
    {Backend::filesystem, 8893,
     "(a false finding) a photo whose annotation another system took away at a download, with the time file left "
     "as it was, so that the device that had pushed the photo found no change and never looked: taken for one left "
     "out without a word",
     3, 9},
    {Backend::filesystem, 8030,
     "a photo moved in one library while another system had moved its folder and put a name of the sync's own "
     "into the photo's server directory: once the record went with the old folder, pushed as new beside it",
     3, 24},
    {Backend::filesystem, 9789,
     "a photo moved in one library, held back while the server held it unread, pushed as new beside it once "
     "another system put a name of the sync's own into its server directory",
     3, 24},
    {Backend::filesystem, 8513,
     "a photo deleted in one library, pulled again beside itself for another device's edit, then restored: "
     "held twice, both records naming one server place",
     3, 24},
    {Backend::filesystem, 9801,
     "a photo another system moved into a subfolder of a bundle whose annotation was away, taken for deleted by a "
     "device that had met the bundle unreadable in the run that pulled the photo",
     3, 18},
    {Backend::filesystem, 9302,
     "(a false finding) an element a user set on a file manager's copy while it still shared its source's id, "
     "then replaced by an edit of the same copy once it had an id of its own: taken for an edit of the source lost",
     3, 24},
    {Backend::filesystem, 9882,
     "a photo edited on two devices whose picture another system took away before the conflict download of the "
     "later one: that run named it, but the cache it saved still showed the picture, and the next device, "
     "trusting it, held its own picture and said nothing",
     3, 24},
    {Backend::filesystem, 9603,
     "the same with the picture taken away before a device's conflict download of a photo another device had "
     "restored: the devices that ran next said nothing of the server copy without its picture",
     3, 24},
    {Backend::filesystem, 9104,
     "the same, the next device's run having its own download of that photo's annotation taken away too",
     3, 24},
    {Backend::filesystem, 10374,
     "(a false finding) a photo another system moved into a folder of a bundle whose annotation was away, inside "
     "another photo moved into a bundle the same way: the clean-up moved the outer one out but left the inner one "
     "in it, which every device rightly named to the end",
     3, 13},
    {Backend::filesystem, 11268,
     "(a false finding) a folder a user renamed to a name the sync keeps, below a folder whose name is not UTF-8: "
     "the user's rename back at the end looked for it by its listed name, never found it, and the devices rightly "
     "named it to the end",
     3, 22},
    {Backend::webdav, 1471,
     "a folder renamed in a library onto the name another device had given another folder on the server: the push "
     "kept the server's old name, and the folder stood apart from everyone's for good",
     3},
    {Backend::webdav, 1502,
     "(a fault of the model) a server folder another system moved into a photo was made listable again at its old "
     "path: it stayed dark inside the photo for good, and the photo in it went into two devices' deleted entries",
     3, 20},
    {Backend::filesystem, 10403,
     "a photo another system renamed on the server, and another device's photo saved in the same second pushed "
     "to its old name since: a device following the first one there deleted the newcomer as its user's deletion",
     3, 23},
    {Backend::filesystem, 11785,
     "a photo another system moved, with its folder, deep into a subfolder that stood in a bundle the device "
     "could not read when it last synced the photo: edited there since, it was pushed again and held twice",
     3, 19},
    {Backend::filesystem, 8529,
     "a photo another system moved into a server entry that could not be read, taken for deleted by a device once "
     "another device pushed a photo of an id of its own at its old place",
     3, 23},
    {Backend::webdav, 1386,
     "a bundle left with only the library's deletion mark and litter, its annotation and picture away, taken by a "
     "new device for a plain folder and given a description: once its files were back, held back on every device "
     "for good",
     3, 19},
    {Backend::filesystem, 10758,
     "a photo whose server bundle, its annotation away, took in a described folder from another system and read "
     "as a folder with its picture loose: a file manager's copy, its original deleted on that device, went up with "
     "the photo's id, and the thumbnail folder there was given a description, so that the server held the photo "
     "twice once the bundle read again and a device's deletion of that folder waited for good",
     3, 22},
    {Backend::filesystem, 10834,
     "(a false finding) a photo another system moved, with its folder, below a server folder that could not be "
     "listed since before the device last synced the photo and that the device had never synced there: the sync "
     "lets it go as gone, as from a volume's lost+found",
     3, 15},
    {Backend::filesystem, 13071,
     "a folder without a description that another system moved into a server folder that had failed before the "
     "devices took the folder: its photo, read there under its own id, was deleted with the folder as gone",
     3, 20},
    {Backend::filesystem, 13364,
     "a photo deleted on a device and pulled there again at the name another system gave it, then restored while "
     "the server could not list their folder: both places kept the one id, and the device held the photo twice",
     3, 23},
    {Backend::filesystem, 20068,
     "(a fault of the model) a folder of another system's deep chain that a user moved into a library folder took "
     "the chain's damaged description along on the server; the clean-up removed the chain at its old place only, "
     "and every final run rightly named the description",
     3, 15},
    {Backend::filesystem, 12196,
     "(a fault of the model) a title a user gave a photo, kept in a conflict copy once another device's later edit "
     "won, then replaced by that user's retitle of the copy: taken for the title lost",
     3, 22},
    {Backend::webdav, 1660,
     "(a fault of the model) an element one user set on a photo, kept in a conflict copy on the device whose later "
     "retitle won, then replaced by an edit of that copy there: taken for the element lost",
     3, 11},
    {Backend::filesystem, 12223,
     "(a fault of the model) a photo a device had deleted on the server, restored by its user and pushed as new "
     "while another device's push of it since lay where another system had moved it, below a server folder that "
     "could not be listed: the device had seen the photo gone and could not read that copy, so the server rightly "
     "held it twice until that copy read",
     3, 19},
    {Backend::filesystem, 13190,
     "(a fault of the model) a server folder that cannot be listed, moved by another system: the sync meets it "
     "anew at its new path, where no device synced a folder, so a photo moved into it afterwards is gone for each "
     "device that had met it there, as from a volume's lost+found, but the model kept the folder at its old path",
     3, 18},
    {Backend::filesystem, 13597,
     "(a fault of the model) a photo another system moved, leaving only an older copy of the version one device "
     "had pushed since: the devices that had not synced that version rightly took the copy, newer than their own, "
     "taken for an older copy read over a newer version",
     3, 16},
    {Backend::filesystem, 13842,
     "(a fault of the model) the same, the version a retitle, the photo moved out of a folder another system had "
     "renamed to a name that is not UTF-8",
     3, 16},
    {Backend::webdav, 2000,
     "a photo another system moved and renamed at once into a subfolder of a subfolder that stood in a bundle the "
     "device could not read when it last synced the photo: its annotation read there again, the device took it "
     "for deleted all the same",
     3},
    {Backend::webdav, 2484,
     "a device whose user moved a photo into a folder whose server description could not be read, then deleted "
     "the photo's old folder: the device deleted the server's folder with the photo it could not move there yet, "
     "and the other devices took the photo into their deleted entries",
     3, 15},
    {Backend::webdav, 2303,
     "a folder another system moved on the server and damaged its description, the photo left in it renamed there "
     "after another device had deleted the other: a device that had retitled that photo meanwhile took the folder, "
     "with the photo and its new title, for deleted",
     3, 19},
    {Backend::webdav, 2691,
     "a folder another system moved into a photo's server directory while its annotation was away, which the "
     "devices pulled as a folder there, removed before the annotation came back: the photo read again without it, "
     "yet every run named the folder as kept for the photo that could not be read, and a device kept it for good",
     3, 13},
    {Backend::filesystem, 21220,
     "a file manager's copy of a photo whose user then deleted the photo itself, while another system had moved "
     "the photo into a bundle whose annotation was away: the device pushed the copy as new beside the server's "
     "photo it could not read, which left one id twice on the server",
     3, 10},
    {Backend::filesystem, 22536,
     "a folder without description whose pull failed, which another system then made a photo by putting its "
     "annotation back, with a folder moved into it: the next device took the folder from the cache and wrote a "
     "description beside the annotation, so that the photo was never synced again; not writing it, the device "
     "deleted the photo's old folder with the photo whose new place it could not pull",
     3, 24},
    {Backend::filesystem, 22765,
     "a photo retitled on the server and edited on a device within one second, while another system renamed its "
     "server folder and the device's user renamed the folder to a name the sync keeps and back to another: no "
     "record tied either side, both versions carried one time, and the run took them for one, so that the two "
     "stayed apart for good",
     3, 24},
    {Backend::filesystem, 24767,
     "(a fault of the model) a chain of folders nested too deep on the server whose top a device's user renamed: "
     "the clean-up removed the chain by its old name, so that every run rightly named the folder too deep at the "
     "new one",
     3, 24},
    {Backend::filesystem, 25245,
     "(a fault of the model) a server folder that could not be listed, renamed by another system, then made "
     "unlistable once more: the model took it for dark only since then, so that a device that had met it dark "
     "before rightly deleted a folder another system moved into it since, and the model called that a deletion "
     "no user made",
     3, 24},
    {Backend::filesystem, 24587,
     "a file manager's copy of a photo, given an id of its own and pushed, which another system renamed on the "
     "server to a name that is not UTF-8 while another device's copy took the freed name and lost its "
     "annotation there: the device, whose copy the record paired with that unreadable entry, pulled its own "
     "photo from the new name and held the id twice",
     3, 24},
    {Backend::filesystem, 26116,
     "(a fault of the model) a device's user gave two folders one name the sync keeps, so that the second became "
     "'incomplete.upload-x-2': the model's clean-up looked the second up by the name given and renamed the first "
     "twice, so that every run rightly named the name the sync keeps",
     3, 24},
    {Backend::filesystem, 26591,
     "(a fault of the model) a folder another system put at the time file's place and moved away, which the "
     "clean-up removed at its new place without clearing the server's cache, as each of the other system's "
     "writes does: the runs of the next round rightly took the cached tree and kept the folder without a word",
     3, 24},
    {Backend::filesystem, 26488,
     "a device's user moved a folder of a chain nested too deep on the server below another such chain, which "
     "another device followed, and at the end moved it into a new top folder: that device's deletion of the "
     "server's removed chain waited at every run for the folder inside it could not list; and, listing before it "
     "follows the move out, it rightly named that folder once more in that run",
     3, 24},
    {Backend::webdav, 3180,
     "(a fault of the model) a photo another system moved, with its folder, below a server folder that could not "
     "be listed since before the device last synced the photo and that the device had never synced there, while "
     "that device's user moved the photo into another folder: the device rightly took the server's copy for gone "
     "and pushed the photo at its new place, so that the server rightly held it twice until that copy read",
     3, 23},
    {Backend::filesystem, 21596,
     "(a fault of the model) a file manager's copy of a photo whose user then deleted the photo itself outright, "
     "before the device's run, while the server folder that held the photo could not be listed: nothing the "
     "device could read tied the copy to the photo, so it rightly pushed the copy as new, and the server held the "
     "id twice until that folder read",
     3, 23},
    {Backend::filesystem, 29913,
     "a server folder that went dark before a device ever synced it, into which another system then moved a "
     "photo: the device had first met the folder in the run that last saw the photo, took the folder for one "
     "that stood there all along, and moved the photo into its deleted entries",
     3, 22},
    {Backend::filesystem, 31007,
     "a device's user moved a photo in a file manager, which left its sync record at the old place, while "
     "another system moved its server folder into one that could not be listed and another device pushed a "
     "photo of the same name at the old place: the device took the record for that photo's and pushed the "
     "moved one as new, so that the server held it twice",
     3, 22},
    {Backend::filesystem, 30874,
     "a device's user moved a photo in a file manager and put a copy of another at its old place while the "
     "server folder that held it could not be listed: the device took the copy for the recorded photo, left it "
     "the id of its source, and pushed the moved one as new, so that the library and the server held an id twice",
     3, 18},
    {Backend::filesystem, 35411,
     "a device's user deleted a file manager's copy of a photo after another system had moved its server folder "
     "away and another device had pushed a copy of its own at the same server place within the same second: "
     "the device deleted that other photo from the server, and every device lost it",
     3, 11},
    {Backend::filesystem, 35911,
     "(a fault of the model) a user moved a folder holding a photo into a chain another system had nested too "
     "deep on the server, where others' edits of it followed it, 21 folders down: the oracle read annotations "
     "only 10 folders deep, and took those edits for lost",
     3, 19},
    {Backend::filesystem, 37114,
     "(a fault of the model) an older copy of an annotation, left alone in its photo on the server, made a "
     "second before the version it copies: a device held the photo as saved in that very second, so the copy "
     "read there rightly as the same version, neither pulled nor named, and the model took the photo for left "
     "out without a word",
     3, 23},
    {Backend::filesystem, 40411,
     "(a fault of the model) another system's unfinished upload that it then moved, under another name, into a "
     "folder a user deleted: the sync rightly deleted it with the folder's other readable entries, but the model "
     "judged it by the folder it was first made in, and took it for deleted on its own",
     3, 16},
    {Backend::filesystem, 40283,
     "a folder moved on one device into a folder whose description the server had lost, and a new folder of that "
     "name made on it since: another device paired its old folder by name with the new one, pushed a photo it had "
     "edited there as new and pulled the moved one too, so the photo stood twice and the edit went to a copy",
     3, 18},
    {Backend::filesystem, 46243,
     "a photo another system moved and renamed into a folder inside a server bundle that could not be read, and "
     "then damaged there: a device whose last run had met that bundle took the photo for gone, since the id below "
     "could not be read, and put it into its deleted entries",
     3, 7},
    {Backend::filesystem, 48354,
     "a photo deleted on a device while another renamed its folder, whose old server directory kept only a loose "
     "picture: the run pulled the photo at its new place, and once the user restored it at the old one the device "
     "held its id twice, since the old place could not be read",
     3, 20},
    {Backend::filesystem, 50002,
     "a photo another system moved into a readable bundle's server directory and took its annotation away: the "
     "bundle read as whole with the picture's folder as its own litter, so every device took the photo for gone and "
     "put it into its deleted entries, and it was lost",
     3, 15},
    {Backend::filesystem, 54330,
     "a folder another device moved on the server out of the folder's old server directory, which had lost its "
     "description and held a loose picture: a device that had retitled a photo of the folder kept it at the old "
     "place, left out below what could not be read, and pulled the moved folder's copy of it as well",
     3, 20},
    {Backend::filesystem, 56210,
     "a photo a device's user had deleted, which another device then moved on the server, where another system left "
     "only an older copy of its annotation: the device, whose record knew the photo at its old place, pulled the "
     "older copy as a live photo",
     3, 24},
    {Backend::filesystem, 58396,
     "a folder a device's user renamed under a name the sync keeps, and later under another, while another "
     "system renamed it on the server, where it lost its description for a while: the device pulled it again "
     "under the server's name, and once the description was back, held the deletion of that second folder back "
     "for the photo in it, paired inside the server folder of its name, instead of moving the photo into the "
     "first folder, which that server folder pairs with",
     3, 13},
    {Backend::webdav, 2484,
     "a photo a device moved into another folder and retitled, which another system renamed on the server: at "
     "neither recorded place, it counted as new on both sides, and the run kept the server's unchanged version as "
     "a conflict copy",
     3, 17},
    {Backend::filesystem, 62926,
     "(a fault of the model) a photo one device restored and turned, its second save within one second taking the "
     "next second, and another device restored it in that next second: both versions held one time, which the "
     "sync cannot tell apart, and the model, waiting only for the clock's second, had made the two edits so",
     3, 24},
    {Backend::filesystem, 64957,
     "a photo a device's user had deleted, which another device edited: the run brought it back beside its deleted "
     "entry under a free name and kept the deleted entry's older record, which the photo's server place found first "
     "once the folder had been renamed; both sides counted as changed, and a conflict copy was made of the "
     "unchanged version",
     3, 24},
    {Backend::filesystem, 65082,
     "a photo whose server directory held another system's deletion mark while another device renamed its folder on "
     "the server and this device renamed it here: its record kept the server's old place, and the push of the "
     "folder's new name dropped the record; once the mark went, both sides counted as new, and the run made a "
     "conflict copy of the unchanged version",
     3, 24},
    {Backend::webdav, 12137,
     "a photo a device moved into another folder while another system renamed its server directory: the run took "
     "it back to the server's place and recorded it there beside its old record, so that its id had two; moved "
     "again on both sides and edited on the server, the photo was at neither recorded place, counted as new on "
     "both sides, and the run made a conflict copy of the unchanged version",
     3, 24},
    {Backend::webdav, 12449,
     "a folder another device renamed on the server, whose listing then answered 404, and another folder another "
     "system moved into a photo's directory inside it: the renamed folder had been met dark before the moved "
     "folder's last sync, so it held nothing back, and every device put the moved folder's photo into its deleted "
     "entries, though the dark folder could be the first one renamed, which may take in anything",
     3, 24},
    {Backend::filesystem, 66116,
     "(a fault of the model) a photo a device's user had deleted, which a run brought back beside its deleted entry "
     "with another device's edit: the user deleted that for good and restored the first from the deleted entries "
     "before the next run, which kept the restored photo and the server's version as a conflict copy; the model, "
     "letting go of the agreed version only at a run that saw the photo gone, called the copy needless",
     3, 24},
    {Backend::filesystem, 75287,
     "(a fault of the model) a folder a device's user had deleted, which a run brought back under a free name beside "
     "its deleted entry, as another system had taken away its server description; the user moved it into another "
     "folder, and it ended empty once its photos followed another device's rename: the model called it a folder "
     "nobody made",
     3, 24},
    {Backend::filesystem, 77769,
     "a photo a device's user had deleted while another system renamed its server directory: the run brought it "
     "back under the server's name and kept the deleted place's record of the id beside the new one; moved on both "
     "sides and edited here, the photo was at neither recorded place, two records of its id told nothing, and the "
     "run made a conflict copy of the unchanged version",
     3, 24},
    {Backend::webdav, 20012,
     "a folder a device's user moved into another while its server description could not be read, and deleted "
     "with that one; the user then kept files of their own in a directory of the folder's old name: once the "
     "description read, the record of the old place took the directory for the folder an earlier pull had left "
     "without its description, and the pull wrote the description into it",
     3, 48},
    {Backend::filesystem, 90155,
     "(a fault of the model) a conflict copy a device's user restored from the deleted entries while the server "
     "held its id elsewhere, in a folder the run then took back to the server's name: the run gave it an id of its "
     "own and named it by its place before the run; the model, looking for the copy's word by its place after, "
     "called it a conflict copy made without a word",
     3, 48},
    {Backend::filesystem, 80865,
     "a folder a device had pulled where a photo's server directory read as a plain folder, with another system's "
     "folder inside and a conflict copy the device made in that one: once the directory was a photo again and the "
     "inner folder moved out of it, the copy, which went along, kept the deleted folder, pushed back as P1-2 and "
     "left empty on the other devices",
     3},
    {Backend::filesystem, 90585,
     "a device that could not follow another's move of a deep folder up (it lay below a folder of the sync's "
     "reserved name there) and pulled what the move brought within reach into its own place of the folder, one "
     "folder deeper than any scan lists, which its final runs named as too deep to push",
     3, 48},
    {Backend::filesystem, 90709,
     "a photo another system moved into another photo's server directory and took the annotation of, while a "
     "device's user deleted that photo: the run deleted the directory whole, the moved photo with it, and every "
     "device then moved it into its deleted entries",
     3, 48},
    {Backend::filesystem, 90606,
     "a photo a device's user deleted while the server moved its folder into another and took the folder's "
     "description, which the run pulled at its moved place; the user then restored it, and the next run, unable "
     "to read the description of the old place's folder, held the photo's id twice",
     3, 48},
    {Backend::filesystem, 91402,
     "the same with a folder the user deleted and restored, its photo pulled at the place another device moved it "
     "to meanwhile, while the server could not list the folder",
     3, 48},
    {Backend::filesystem, 89649,
     "a folder whose only photo a device's user had deleted, which another system moved on the server into one "
     "whose description could not be read: the device deleted the folder, the photo's record with it, and when "
     "another device's retitle of the photo came, made a conflict copy of its own copy of it",
     4},
    {Backend::filesystem, 91574,
     "a photo pulled again beside its deleted entry, whose folder another system then moved on the server into one "
     "that could not be listed, while the restored entry, given an id of its own, took its old server place: the "
     "photo was pushed there as new, and the server held its id twice",
     3, 48},
    {Backend::filesystem, 90906,
     "a folder the user moved elsewhere while another device renamed its parent on the server: the run brought "
     "it back to the server's place and dropped the records standing there, its photo's own among them, while "
     "that photo's action was skipped, so a later edit on the server came with a needless conflict copy",
     3, 48},
    {Backend::filesystem, 92802,
     "(a mutant that pulls a photo its user deleted here, unchanged on the server, instead of deleting it there) "
     "the photo back at its place in the version deleted, which no other check saw",
     4},
    {Backend::filesystem, 95132,
     "a photo a device's user deleted in a folder moved there, while another device renamed the folder on the "
     "server: the photo's record stood under the folder's old place, so the run took the server's photo for new "
     "and brought it back beside its deleted entry",
     4},
    {Backend::filesystem, 97326,
     "a folder a device's user deleted while another system took its description on the server: the run "
     "pulled it back with a description of a new id, so another device's rename of it went up as a second folder "
     "of the old id, with the photos the first had deleted",
     4},
    {Backend::webdav, 17000,
     "a folder a device's user deleted while another device renamed its parent on the server and made a copy of "
     "a photo in it there: the deletion, sent to the folder's new place, took the copy along, which no device "
     "had seen",
     4},
    {Backend::filesystem, 98265,
     "(found while the records of a photo deleted elsewhere followed its folder renamed here even when the "
     "deletion was held back) the photo, under a name the sync refuses, moved on the server meanwhile: its "
     "records stood apart from its folder's, and the photo never followed the move",
     4},
    {Backend::filesystem, 103855,
     "a photo pulled again beside its deleted entry under a free name, which the user then deleted for good while "
     "another device moved its folder on the server: its record named the free name, so the run missed it and "
     "brought the photo back",
     4},
    {Backend::filesystem, 105763,
     "a photo one device deleted for good while its folder was renamed on two devices: the second device, whose "
     "records still named the folder's old server place, took its copy for new and pushed it back",
     4},
    {Backend::filesystem, 105931,
     "the same with the server's rename another system's, to a name that is not UTF-8, while the device's user "
     "moved the folder into another",
     4},
    {Backend::filesystem, 103782,
     "a photo whose deletion elsewhere a device held back, then moved out of a folder the run deleted on the server: "
     "the deletion took the photo's record along, and the next run pushed the photo back as new",
     4},
    {Backend::filesystem, 107151,
     "a photo whose move on the server a device pulled, then moved back into a folder the sync leaves out, where an "
     "older record of it stood: paired by that record, both sides read as changed, and the run made a needless "
     "conflict copy",
     4},
    {Backend::webdav, 19145,
     "a folder renamed on a device while its server description was away, pushed anew under its new name, and "
     "pulled by every device beside the old one once that read again: every tree held the folder id twice",
     4},
    {Backend::filesystem, 93318,
     "a library folder another system moved away and left unreadable, made again on the server by a device for a "
     "photo whose deletion it held back: once the photo followed its move, every device kept the empty folder",
     4, 48},
    // The model's own fault: the server held nothing of the photo when the
    // device deleted it, and the other system put it back only later.
    {Backend::webdav, 16127,
     "a device that deleted a photo whose annotation and picture another system had both removed, its directory "
     "moved into a bundle with several annotations, taken by the model for a deletion of its own",
     4},
    // The model's own fault: the devices let go of a photo another system
    // moved below a folder that could not be listed since before (as the
    // README says), whose server copy that system then damaged.
    {Backend::filesystem, 92815,
     "a photo another system moved into a folder below one that could not be listed since before, and whose "
     "annotation it then emptied there: the devices let it go, and the model took the damaged server copy for none",
     4, 48},
    // The model's own fault: another system's move took the upload out of its
    // reserved name, and the user deleted the folder the library then showed.
    {Backend::filesystem, 100030,
     "a device whose user deleted a folder that had been another system's unfinished upload until a move on the "
     "server gave it a plain name, taken by the model for a deletion of another system's upload",
     4},
    // The model's own fault: a restored photo is new to the sync, and the
    // server's copy had gone where no run reads it before any run tied them.
    {Backend::filesystem, 93715,
     "a photo a device's user restored while its server copy held another system's deletion mark, which that "
     "system then moved into a bundle whose annotation was away: the device pushed the photo anew, so that the "
     "server rightly held it twice until that copy was moved out of the bundle",
     4, 48},
    // The model's own fault: the device that held the newer version pulled
    // the older one from another device's push, not from the lone copy.
    {Backend::filesystem, 110339,
     "another system's older annotation copy left alone in a photo's server folder, rightly taken by a device new to "
     "the photo, which then moved it: a device that held a newer version followed that move and took the older "
     "version pushed with it, keeping its own as a conflict copy, and the model blamed it for taking the copy",
     4},
    {Backend::filesystem, 93888,
     "a folder another device moved and renamed while its server description could not be read, pushed anew under "
     "its id, so that a library held both: its user moved the parent of the new one, whose record waited at the old "
     "place, and the run took it for a file manager's copy, gave it an id of its own and pushed it under a free "
     "name, which every device kept as an empty folder",
     4, 48},
    {Backend::filesystem, 94429,
     "a folder a device renamed while its server description was away, pushed anew under its id, while another "
     "device made the old one again for a new photo: that device's library held both, and once the server's copy "
     "pass renewed the renamed one and its user deleted the old one, it paired the renamed folder by id with the "
     "old one's server folder, so that two devices kept an empty folder nobody made",
     4, 48},
    {Backend::filesystem, 95025,
     "a folder a user restored from the deleted entries beside its server namesake pulled under a free name, which "
     "another device had renewed, while a third device renamed the restored one: paired by id with the renamed "
     "server folder, it never took the server's name, as the record of the namesake's server place stood for it",
     4, 48},
    {Backend::filesystem, 95241,
     "a photo a device pulled under a free name beside its own deleted entry, then pushed anew with its folder, "
     "which that device renamed while the server's description was away: another device whose user had deleted "
     "the photo followed the rename and pulled it back in the version deleted",
     4, 48},
    {Backend::filesystem, 95921,
     "another system's older annotation copy left alone in a photo's server folder, while a device held a newer "
     "version among its deleted entries only: it took the copy for an edit on the server and pulled the photo back "
     "in the older version",
     4, 48},
    {Backend::filesystem, 96155,
     "(a fault of the model) an edited photo another system moved into a folder that could not be listed since "
     "before the edit, then damaged: the devices rightly let theirs go while the server's damaged copy carried the "
     "edit, and the model called it lost before that copy was back",
     4, 48},
    {Backend::filesystem, 96752,
     "a photo a device moved while its server directory's annotation was away, its move waiting: another system "
     "moved a folder with a photo into that directory, the device pulled the directory as a plain folder over the "
     "photo's record, and once the photo read again it met no record and made a conflict copy nobody needed",
     4, 48},
    {Backend::filesystem, 122857,
     "a folder a device renamed while another device deleted a photo in it and another system moved the server's "
     "folder and took its description: nothing paired with the renamed folder, which went up anew with the "
     "deleted photo in it, and the device that deleted it pulled it back",
     4, 24},
    {Backend::filesystem, 97107,
     "(a fault of the model) a folder a user's move made under a name the server held for another folder, which "
     "went up under a free name and ended empty there: the model called the other devices' copies of it folders "
     "nobody made",
     4, 48},
    {Backend::filesystem, 97409,
     "(a fault of the model) a photo another system moved into a folder of a name the sync keeps and then removed "
     "with that folder, after a device had lost one of its files between listing and download: putting that file "
     "back let go of the removal, and the model called the photo lost",
     4, 48},
    {Backend::filesystem, 98147,
     "(a fault of the model) a photo a user restored while another system moved its server folder into a folder "
     "of a name the sync keeps: the device rightly pushed the folder and the photo anew, and the model took the "
     "copy the run leaves out for one it reads, and called the photo held twice",
     4, 48},
    {Backend::filesystem, 97903,
     "(a fault of the model) a file manager's copy in a library folder that stood under a free name beside a "
     "deleted photo of the server folder's name: the run named the server's folder, which was a bundle again "
     "holding folders, and the model did not see that line name the copy's folder",
     4, 48},
    {Backend::filesystem, 98909,
     "a photo edited on a device whose server folder another device had renamed while its copy there held a "
     "deletion mark and the renamed folder could not be listed: the device's record kept the old server place, "
     "and deleting the server's new folder of the old name took the record along, so the edit went up as a "
     "conflict with a version nobody had changed",
     4, 48},
    {Backend::filesystem, 99068,
     "a file manager's copy that went up under the server's spelling of its name (North_copy for North copy), "
     "deleted there by another device while the device that made it renamed its folder: the deletion did not "
     "follow the copy into the renamed folder, which pushed it anew, and the device that deleted it pulled it back",
     4, 48},
    {Backend::filesystem, 99320,
     "a photo another system renamed on the server while a device, which could not read it there, moved its "
     "folder into another: the photo's record kept its old library place, and once it read again the device "
     "took the record at the server place of its name for a rename of its folder alone, and kept the old name",
     4, 48},
    {Backend::filesystem, 99376,
     "(a fault of the model) a folder deleted on a device whose deleted entries held a photo it had pulled back "
     "elsewhere after another device moved it: the model took the live photo for one the user deleted with the "
     "folder, and called it brought back",
     4, 48},
    {Backend::filesystem, 99861,
     "(a fault of the model) a folder a user's add made while the server held another folder of its name, which "
     "went up under a free name and ended empty there: the model called the other devices' copies of it folders "
     "nobody made",
     4, 48},
    {Backend::filesystem, 99964,
     "a folder renamed on a device onto a name the sync keeps, where the user then made a new folder of the old "
     "name: pushed, the new folder wrote its record over the waiting one's, so once the user renamed the waiting "
     "folder again it read as new on both sides, the server's name stood, and the library took a free name of it",
     4, 48},
    {Backend::filesystem, 101593,
     "(a fault of the model) an older copy of an annotation another system put beside a photo, which a device "
     "then pulled alone after the annotation went: the copy's time, stepped back from the annotation's, could meet "
     "the time of the version another device's user had deleted, and the model took it for that version",
     4, 48},
    {Backend::filesystem, 98618,
     "a folder a device moved into another while another system took the server folder's description away: the "
     "device pushed it anew at its new place under its id, so once the description came back the copy pass "
     "renewed the one made anew, and a device that had pulled both took that for the folder of the id moved and "
     "held it back as gone from the server for a run",
     4, 48},
    {Backend::filesystem, 123658,
     "a folder another system moved into another and took the description from, while a device pushed it anew "
     "at its old place for a copy its user had made in it: once the description came back the copy pass renewed "
     "the one made anew, and the devices that had pulled both took that for the folder of the id moved and held "
     "it back as gone from the server for a run",
     4, 24},
    {Backend::filesystem, 133860,
     "a folder a device's user renamed onto a name the sync keeps, then moved its photo into a new folder of "
     "the old name: at its recorded place on both sides, the photo lay in folders that no longer paired, and the "
     "library followed the server's, so once the user renamed the kept folder the photo went back into it and "
     "the new folder stood empty everywhere",
     4, 24},
    {Backend::filesystem, 134219,
     "a photo another device deleted in a folder a device renamed while another system took the server "
     "folder's description and the device's user made a folder of the old name, which paired with the server's: "
     "the renamed folder went up anew with the deleted photo, and the device that deleted it pulled it back",
     4, 24},
    {Backend::filesystem, 124954,
     "a folder a device renamed while a user's move there made a new folder of the old name: the record of the "
     "old name paired the new folder with the server's, so the renamed one paired by its name with another "
     "device's folder of the same name, and every device ended with an empty folder nobody made",
     4, 24},
    {Backend::filesystem, 128772,
     "a folder another system moved under a name that is not UTF-8 and took its description from, while a "
     "device held back the deletion of its old place: the device pulled it as a new folder, whose default "
     "description then did not read as one, so once the description came back the server's folder paired by "
     "its id with the old place, and the device kept the pulled folder beside it, run after run",
     4, 24},
};

// Before generation 4 a sequence took the order of its libraries' listings
// from the file system: one found on tmpfs (as most searches ran) is drawn
// again there, where this machine has one, and elsewhere is another.
std::string scratch_base(const OnceFound& row) {
  // The word struct is needed here, because statfs is the name of a function as well, and the
  // function hides the type of the same name. The variable holds nothing of use until the call in
  // the next line has succeeded.
  struct statfs shm;
  // The order of the three tests matters. A row of generation 4 or later needs no special place,
  // since its listings are sorted, and leaves first without asking the system. The type is read
  // last, after statfs has returned 0 and filled the structure. A machine without /dev/shm, or
  // with a plain directory of another file system there, gets the empty string, which names no
  // directory. A generation 1 row on a machine with tmpfs there goes on to the next line.
  if (row.generation >= 4 || statfs("/dev/shm", &shm) != 0 || shm.f_type != TMPFS_MAGIC) return {};
  // Being tmpfs is not enough, as the directory may be closed to this user, and the scratch files
  // have to be written there. The empty std::string on the other side is spelt out so that both
  // branches of the choice have one type, the literal being converted to it.
  return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::string();
}

// The test behind one row of kOnceFound. It is made by the factory given to RegisterTest, not by a
// TEST macro, so it writes its own TestBody, and it derives from Model to use run_seed. One object
// runs one sequence, which lets test shards spread the rows among them and lets a filter run a
// single one.
class OnceFoundSequence : public Model {
 public:
  // The base class is built before the members, so the place of the scratch directory has to be
  // worked out from the parameter row; row_ holds nothing yet at that moment. For the same reason
  // backend(), which reads row_, can answer for this class only once the constructor is through.
  // The constructor that takes the directory is one Model inherits from Scenario.
  explicit OnceFoundSequence(const OnceFound& row) : Model(scratch_base(row)), row_(row) {}
  // A test registered by RegisterTest has no gtest parameter, and GetParam() stops the program
  // when it is asked without one. The row answers in its place. run_seed asks here both for the
  // backend it gives the model and for the one it writes into the report, so the two agree.
  Backend backend() const override { return row_.backend; }
  // Either skips or replays the row once. The environment is read here, when the test runs, and
  // not at registration, so the replays are listed and can be filtered whatever variables are set,
  // and a skipped one shows up as skipped with its reason.
  void TestBody() override {
    // Either variable asks for chosen seeds, so the fixed replays would only lengthen the search.
    // Its presence is enough, whatever the text. GTEST_SKIP returns from the function, so nothing
    // below it runs; that works because this is the test body itself and not a function it calls.
    if (std::getenv("VINDRAL_SYNC_MODEL_OPEN") || std::getenv("VINDRAL_SYNC_MODEL_SEEDS"))
      GTEST_SKIP() << "the seeds asked for run in SeededSequencesLoseNothingAndEndInStep";
    // Tested after the seeds, so when both reasons hold the message names the seeds asked for. The
    // variable affects the replays alone: the parameterised test does not read it and still runs
    // the suite's own seeds.
    if (std::getenv("VINDRAL_SYNC_MODEL_NO_REPLAYS"))
      GTEST_SKIP() << "this build leaves the sequences that once found a fault to the release build";
    // The devices in this process: the sequences are many and the plans the
    // same as the programs' (InProcessDevicesTest), at a fraction of the cost.
    const std::string report = run_seed(row_.seed, steps_wanted(row_.steps), row_.generation, true);
    // The replay passed true for running the devices in this process, so the variables that choose
    // this for run_seeds have no say here. The message puts the old finding before the new report
    // because the two may differ: the same steps can end in another fault after a change to the
    // sync, and the reader has to see whether the old one came back. gtest builds the message only
    // when the check fails.
    EXPECT_TRUE(report.empty()) << "it once found " << row_.found << "\n" << report;
  }

 private:
  // A copy, not a reference, so the test does not depend on where the row came from: the factory
  // passes its own captured copy. A row is small, a few numbers and a pointer to a literal. It is
  // set once in the constructor and read by backend() and TestBody.
  OnceFound row_;
};

// The variable exists for the sake of its initialiser, which runs before main and so before gtest
// collects the tests to run; tests registered after RUN_ALL_TESTS has started would come too late.
// Nothing reads the value, hence the attribute, which keeps the compiler from warning about it.
// The lambda is called on the spot by the parentheses after its body.
[[maybe_unused]] const bool kOnceFoundRegistered = [] {
  // The loop goes over the rows by reference, but the factory inside captures the row by value.
  // gtest keeps the factory and calls it much later, long after this loop has ended, and each
  // factory then builds the test of its own row.
  for (const OnceFound& row : kOnceFound) {
    // Generation 1 adds nothing to the name, so WebDAV seed 2 gives a name ending in _2 for
    // generation 1 and one ending in _2_g2 for generation 2. The number of steps is left out of
    // the name. The factory below is declared to return Model* although it makes an
    // OnceFoundSequence: gtest takes the fixture class of the suite from that type. It makes a new
    // object each time it is called, and gtest deletes it after the test.
    const std::string name = backend_name({row.backend, 0}) + "_" + std::to_string(row.seed) +
                             (row.generation == 1 ? "" : "_g" + std::to_string(row.generation));
    ::testing::RegisterTest("ModelOnceFound", name.c_str(), nullptr, nullptr, __FILE__,
                            __LINE__, [row]() -> Model* { return new OnceFoundSequence(row); });
  }
  // Registration is the work of this lambda and the value is a mere filler: a variable needs
  // something to be initialised with. It says nothing about how many tests were registered.
  return true;
}();

// Makes one instance of the parameterised test for each backend, and backend_name turns the
// parameter into the last part of its name, so a filter can pick a backend by word and not by
// index. The replays are not touched by this list, as they take their backend from their rows. A
// further backend added here would get the list of seeds that the test gives to everything but the
// filesystem, which is seed 1.
INSTANTIATE_TEST_SUITE_P(Backends, Model, ::testing::Values(Backend::filesystem, Backend::webdav), backend_name);

}  // namespace SyncModelTest
