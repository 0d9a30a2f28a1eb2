// The explainer and the job's own files: neither the picture nor the copy replaces the file
// explained, by whatever name it is reached, nor a file the job uses, and one that names the
// file standard output is on goes to standard output; the result file the job would fail to
// create is foreseen, as the job then really fails, and one only the open can tell about is
// said to be uncertain.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ExplainAgreement.h"
#include "MiniJson.h"

namespace {

using namespace explain;

TEST(ExplainJobFiles, ThePictureNeverReplacesTheFileExplained) {
  const std::string Rectangles = "1\n0 0 1 1\n";
  const struct {
    const char *Name;
    std::function<void(const fs::path &)> Make; // makes the picture's name reach the input
    std::vector<std::string> Arguments;
    const char *Explained;
  } Cases[] = {
      {"a hard link",
       [](const fs::path &Dir) { fs::create_hard_link(Dir / "in.dat", Dir / "hard.svg"); },
       {"--svg=hard.svg", "in.dat"},
       "in.dat"},
      {"a symbolic link",
       [](const fs::path &Dir) { fs::create_symlink("in.dat", Dir / "soft.svg"); },
       {"--svg=soft.svg", "in.dat"},
       "in.dat"},
      {"the job's file in other letters",
       [](const fs::path &) {},
       {"--svg=Taldevon.dat"},
       "Taldevon.DAT"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write(Case.Explained, Rectangles);
    Case.Make(Dir.Folder());
    const ProgramRun Run = Explain(Dir, Case.Arguments);
    EXPECT_EQ(Run.ExitCode, 3) << Run.Out << Run.Err;
    EXPECT_EQ(ReadFileBytes(Dir.Folder() / Case.Explained), Rectangles);
    EXPECT_FALSE(fs::exists(Dir.Folder() / "Taldevon.dat"))
        << "a picture written where the job's file is on a host that folds case";
  }
}

// Through links the picture would land in a file the job uses just as well: where the links
// lead is refused as the name itself is, whether the file is there or would be created.
TEST(ExplainJobFiles, ThePictureNeverReachesAJobFileThroughLinks) {
  const std::string Rectangles = "1\n0 0 1 1\n";
  const std::string OldResult = "7\r\n";
  const struct {
    const char *Name;
    const char *Target; // of picture.svg
  } Cases[] = {
      {"a link to the result file", "Taldevon.SOL"},
      {"a link to the rectangle file", "Taldevon.DAT"},
      {"a chain of links to the result file", "chain"},
      {"a link to nothing, named like the result file in other letters elsewhere",
       "results/taldevon.sol"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write("Taldevon.DAT", Rectangles);
    Dir.Write("Taldevon.SOL", OldResult);
    fs::create_directory(Dir.Folder() / "results");
    fs::create_symlink("Taldevon.SOL", Dir.Folder() / "chain");
    fs::create_symlink(Case.Target, Dir.Folder() / "picture.svg");
    const ProgramRun Run = Explain(Dir, {"--svg=picture.svg"});
    EXPECT_EQ(Run.ExitCode, 3) << Run.Out << Run.Err;
    EXPECT_EQ(ReadFileBytes(Dir.Folder() / "Taldevon.DAT"), Rectangles);
    EXPECT_EQ(ReadFileBytes(Dir.Folder() / "Taldevon.SOL"), OldResult);
    EXPECT_FALSE(fs::exists(Dir.Folder() / "results" / "taldevon.sol"));
  }
}

TEST(ExplainJobFiles, AFolderWhereTheResultFileGoesStopsTheJob) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
  fs::create_directory(Dir.Folder() / "Taldevon.SOL");
  const ProgramRun Run = Explain(Dir, {});
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_EQ(Run.Out.rfind("stop: the job would stop with run-time error 21", 0), 0u) << Run.Out;
  const JobAction Job = RunJob(Dir.Folder(), TALDEVON_EXE);
  EXPECT_TRUE(Job.Stops);
  EXPECT_EQ(Job.Number, 21);
}

// Every entry under Dir: a file's bytes, a link's target, a folder as such.
std::map<std::string, std::string> Entries(const fs::path &Dir) {
  std::map<std::string, std::string> Found;
  for (const fs::directory_entry &Entry : fs::recursive_directory_iterator(Dir)) {
    const std::string Name = fs::relative(Entry.path(), Dir).string();
    if (Entry.is_symlink())
      Found[Name] = "a link to " + fs::read_symlink(Entry.path()).string();
    else if (Entry.is_regular_file())
      Found[Name] = ReadFileBytes(Entry.path()).value_or("");
    else
      Found[Name] = "a folder";
  }
  return Found;
}

// The picture and the copy are refused before anything is opened for writing, whatever name,
// letter case or link reaches a file they must not go over: the file explained, and the job's
// files in the current folder and in the folder of the file explained.
TEST(ExplainJobFiles, NeitherPictureNorCopyGoesOverAFileItMustNotTouch) {
  const struct {
    const char *Name;
    std::function<void(const fs::path &)> Make;
    const char *Target;
    const char *Explained;
    bool FromInput; // the file explained is standard input, as in `taldevon-explain - < FILE`
  } Cases[] = {
      {"a symbolic link to the result file",
       [](const fs::path &Dir) { fs::create_symlink("Taldevon.SOL", Dir / "pic.svg"); }, "pic.svg",
       "t.dat", false},
      {"a hard link to the result file",
       [](const fs::path &Dir) { fs::create_hard_link(Dir / "Taldevon.SOL", Dir / "pic.svg"); },
       "pic.svg", "t.dat", false},
      {"a chain of links to the result file",
       [](const fs::path &Dir) {
         fs::create_symlink("Taldevon.SOL", Dir / "b.svg");
         fs::create_symlink("b.svg", Dir / "pic.svg");
       },
       "pic.svg", "t.dat", false},
      {"a dangling link to the job's file in other letters",
       [](const fs::path &Dir) { fs::create_symlink("TALDEVON.dat", Dir / "x.svg"); }, "x.svg",
       "t.dat", false},
      {"a dangling link to the result file in other letters, in another folder",
       [](const fs::path &Dir) { fs::create_symlink("sub/taldevon.Sol", Dir / "x.svg"); }, "x.svg",
       "t.dat", false},
      {"a hard link to the job's file",
       [](const fs::path &Dir) { fs::create_hard_link(Dir / "Taldevon.DAT", Dir / "pic.svg"); },
       "pic.svg", "t.dat", false},
      {"the job's file in other letters", [](const fs::path &) {}, "taldevon.sol", "t.dat", false},
      {"a hard link to the result file beside the file explained",
       [](const fs::path &Dir) {
         fs::create_hard_link(Dir / "sub" / "Taldevon.SOL", Dir / "pic.svg");
       },
       "pic.svg", "sub/t.dat", false},
      {"a hard link to the job's file beside the file explained",
       [](const fs::path &Dir) {
         fs::create_hard_link(Dir / "sub" / "Taldevon.DAT", Dir / "pic.svg");
       },
       "pic.svg", "sub/t.dat", false},
      {"the file explained", [](const fs::path &) {}, "t.dat", "t.dat", false},
      {"the file explained by another path", [](const fs::path &) {}, "sub/../t.dat", "t.dat",
       false},
      {"a symbolic link to the file explained",
       [](const fs::path &Dir) { fs::create_symlink("sub/t.dat", Dir / "pic.svg"); }, "pic.svg",
       "sub/t.dat", false},
      {"a hard link to the file explained",
       [](const fs::path &Dir) { fs::create_hard_link(Dir / "t.dat", Dir / "pic.svg"); }, "pic.svg",
       "t.dat", false},
      {"a hard link to the file standard input reads",
       [](const fs::path &Dir) { fs::create_hard_link(Dir / "t.dat", Dir / "pic.svg"); }, "pic.svg",
       "-", true},
  };
  const std::string Rectangles = "1\n0 0 1 1\n2 2 3 3\n";
  for (const auto &Case : Cases)
    for (const char *Option : {"--svg", "--fix"}) {
      SCOPED_TRACE(testing::Message() << Case.Name << ", " << Option);
      ScratchFolder Dir;
      fs::create_directory(Dir.Folder() / "sub");
      for (const char *Name : {"t.dat", "Taldevon.DAT", "sub/t.dat", "sub/Taldevon.DAT"})
        Dir.Write(Name, Rectangles);
      Dir.Write("Taldevon.SOL", "old\r\n");
      Dir.Write("sub/Taldevon.SOL", "old too\r\n");
      Case.Make(Dir.Folder());
      const std::map<std::string, std::string> Before = Entries(Dir.Folder());
      const bool Picture = std::string(Option) == "--svg";
      std::vector<std::string> Arguments = {std::string(Option) + "=" + Case.Target,
                                            Case.Explained};
      endtoend::Launch How;
      if (Case.FromInput)
        How.Input = (Dir.Folder() / "t.dat").string();
      else // the other output, which nothing stops: it is not opened either
        Arguments.push_back(Picture ? "--fix=new.dat" : "--svg=new.svg");
      const ProgramRun Run = Explain(Dir, Arguments, How);
      EXPECT_EQ(Run.ExitCode, 3) << Run.Out << Run.Err;
      EXPECT_EQ(Run.Out, "");
      // --fix cannot read standard input again: refused for that before any name is looked at.
      const char *Refusal = !Picture && Case.FromInput ? "standard input cannot be read again"
                            : Picture                  ? "the picture '"
                                                       : "the copy '";
      EXPECT_TRUE(Holds(Run.Err, Refusal)) << Run.Err;
      EXPECT_EQ(Entries(Dir.Folder()), Before) << "a file written or replaced";
    }
}

// A name that is the very file standard output is on is standard output, as - is: the picture
// or the copy goes there and the report to standard error, as in
// `taldevon-explain --svg /dev/stdout t.dat > report.txt`. Both cannot go there.
TEST(ExplainJobFiles, AnOutputOnStandardOutputsFileIsStandardOutput) {
  const std::string Rectangles = "1\n0 0 1 1\n2 2 3 3\n";
  const struct {
    const char *Name;
    std::vector<std::string> Arguments;
    int Status;
    std::string Starts, Ends; // of what standard output's file holds
  } Cases[] = {
      {"the picture on /dev/stdout", {"--svg", "/dev/stdout", "t.dat"}, 1, "<?xml ", "</svg>\n"},
      {"the picture on the file by its name", {"--svg=out.txt", "t.dat"}, 1, "<?xml ", "</svg>\n"},
      {"the copy on /dev/stdout",
       {"--fix", "/dev/stdout", "t.dat"},
       10,
       "2\n0 0 1 1\n2 2 3 3\n",
       ""},
      {"the copy on the file through a link",
       {"--fix=link.txt", "t.dat"},
       10,
       "2\n0 0 1 1\n2 2 3 3\n",
       ""},
      {"both on /dev/stdout", {"--svg=/dev/stdout", "--fix=/dev/stdout", "t.dat"}, 3, "", ""},
      {"both on standard output", {"--svg=-", "--fix=out.txt", "t.dat"}, 3, "", ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write("t.dat", Rectangles);
    fs::create_symlink("out.txt", Dir.Folder() / "link.txt");
    endtoend::Launch ToFile;
    ToFile.Output = endtoend::StandardOutput::File;
    ToFile.OutputFile = "out.txt";
    const ProgramRun Run = Explain(Dir, Case.Arguments, ToFile);
    EXPECT_EQ(Run.ExitCode, Case.Status) << Run.Err;
    const std::string Out = ReadFileBytes(Dir.Folder() / "out.txt").value_or("");
    if (Case.Status == 3) {
      EXPECT_EQ(Out, "");
      EXPECT_TRUE(Holds(Run.Err, "--svg and --fix cannot both write to standard output"))
          << Run.Err;
      continue;
    }
    EXPECT_EQ(Out.rfind(Case.Starts, 0), 0u) << Out;
    EXPECT_TRUE(Out.size() >= Case.Ends.size() &&
                Out.compare(Out.size() - Case.Ends.size(), Case.Ends.size(), Case.Ends) == 0)
        << Out;
    EXPECT_FALSE(Holds(Out, "result: ")) << "the report mixed into the picture or the copy";
    EXPECT_EQ(Run.Err.rfind("result: the job would write ", 0), 0u) << Run.Err;
    EXPECT_EQ(ReadFileBytes(Dir.Folder() / "t.dat"), Rectangles);
  }
}

// Linux refuses to open a socket as a file, so a socket named Taldevon.SOL stops the job at the
// creation with ENXIO, as foreseen.
TEST(ExplainJobFiles, ASocketWhereTheResultFileGoesStopsTheJob) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
  const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Socket, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string Path = (Dir.Folder() / "Taldevon.SOL").string();
  ASSERT_LT(Path.size(), sizeof Address.sun_path);
  Path.copy(Address.sun_path, Path.size());
  ASSERT_EQ(bind(Socket, reinterpret_cast<const sockaddr *>(&Address), sizeof Address), 0);
  minijson::Value Prediction;
  ExpectJobAgrees(Dir.Folder(), "a socket named Taldevon.SOL", TALDEVON_EXE, TALDEVON_EXPLAIN_EXE,
                  &Prediction);
  close(Socket);
  ASSERT_EQ(Prediction.Type, minijson::Value::Kind::Object);
  EXPECT_EQ(Prediction["stop"].Integer(), 6);
  EXPECT_EQ(Prediction["check"].Text, "create");
  EXPECT_TRUE(Prediction["result_file"]["certain"].Flag);
}

// What an open for writing meets in a file system the kernel makes up is its own say, known
// only at the open: the result file reached there, by a link or through its folder, is said to
// be uncertain, and no stop is foreseen.
TEST(ExplainJobFiles, AResultFileTheKernelMakesUpIsUncertain) {
  for (const char *Target : {"/proc/version", "/proc/self/x", "/sys/kernel/x"}) {
    SCOPED_TRACE(Target);
    if (!fs::exists(fs::path(Target).parent_path()))
      continue;
    ScratchFolder Dir;
    Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
    fs::create_symlink(Target, Dir.Folder() / "Taldevon.SOL");
    const ProgramRun Text = Explain(Dir, {"--color=never"});
    EXPECT_EQ(Text.ExitCode, 0) << Text.Out;
    EXPECT_TRUE(Holds(Text.Out, "note: whether the job can create Taldevon.SOL is known only when "
                                "it opens it"))
        << Text.Out;
    const minijson::Value Report = minijson::Parse(Explain(Dir, {"--json"}).Out);
    EXPECT_EQ(Report["outcome"].Text, "result");
    EXPECT_FALSE(Report["result_file"]["certain"].Flag);
  }
}

// A result file that is a dangling link to a name in the root folder: the open creates the
// name there, so the root folder's permissions decide. (The job itself is run only where it
// cannot write there.)
TEST(ExplainJobFiles, ALinkToANewNameInTheRootFolderIsForeseenByTheRootFolder) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
  const std::string Target = "/taldevon-explain-absent-" + Dir.Folder().filename().string();
  ASSERT_FALSE(fs::exists(Target));
  fs::create_symlink(Target, Dir.Folder() / "Taldevon.SOL");
  if (access("/", W_OK | X_OK) != 0) {
    const int Refused = errno;
    minijson::Value Prediction;
    ExpectJobAgrees(Dir.Folder(), "a link to a new name in the root folder", TALDEVON_EXE,
                    TALDEVON_EXPLAIN_EXE, &Prediction);
    EXPECT_EQ(Prediction["stop"].Integer(), Refused);
    return;
  }
  const minijson::Value Prediction = minijson::Parse(Explain(Dir, {"--json"}).Out);
  EXPECT_EQ(Prediction["outcome"].Text, "result");
  EXPECT_TRUE(Prediction["result_file"]["certain"].Flag);
  EXPECT_FALSE(fs::exists(Target)) << "the explainer created the result file";
}

} // namespace
