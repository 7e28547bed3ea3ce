/*
 * Forks a child that drops root to the nobody ids before running test code, and hands a test's
 * folder and file to nobody so that the child can reach them.
 */
#include "unprivileged.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::test {

constexpr uid_t kNobody = 65534;

int run_unprivileged(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    // Groups and the group id are dropped before the uid, because after setuid the child can no
    // longer change them; exit 100 marks a failed drop.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void hand_to_the_unprivileged(const TempDir& dir, const std::filesystem::path& folder, const std::filesystem::path& file) {
  if (geteuid() != 0) return;
  // 0711 lets other users pass through the test's folder without listing it.
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
}

}  // namespace tessel::test
