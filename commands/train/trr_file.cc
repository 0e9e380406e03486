/*
 * Copies the trainer's tree nodes, in the order given, into the tree writer's records and has them
 * written.
 */
#include "trr_file.h"

#include "tree_writer.h"

namespace train {

bool write_tree_file(const std::string& path, const std::vector<TreeNode>& records) {
  std::vector<trr::Record> out;
  out.reserve(records.size());
  for (const TreeNode& n : records) {
    // A field not copied here keeps the record's default, so both structs must change together.
    trr::Record r;
    r.number = n.number;
    r.if_true = n.if_true;
    r.if_false = n.if_false;
    r.proc = n.proc;
    r.local = n.local;
    r.profile = n.profile;
    r.p[0] = n.p1, r.p[1] = n.p2, r.p[2] = n.p3, r.p[3] = n.p4, r.p[4] = n.p5;
    r.x_from = n.x_from, r.x_to = n.x_to, r.y_from = n.y_from, r.y_to = n.y_to;
    out.push_back(r);
  }
  return trr::Write(path, out);
}

}  // namespace train
