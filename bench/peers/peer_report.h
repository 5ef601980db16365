// Reads the key=value results of several peer_bench runs and prints one
// Markdown table: every run's figures, VELT's figures as ratios to each
// peer, and the performance goals met or missed.
#ifndef VELT_BENCH_PEERS_PEER_REPORT_H_
#define VELT_BENCH_PEERS_PEER_REPORT_H_

#include <string>
#include <vector>

namespace velt_peers {

// Prints the table for the result files to stdout; returns the exit code
// (1 when a file cannot be read or no VELT run is among them).
int PrintReport(const std::vector<std::string>& result_files);

}  // namespace velt_peers

#endif  // VELT_BENCH_PEERS_PEER_REPORT_H_
