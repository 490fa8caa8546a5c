# Prints the figures of benchmark runs beside their aims, for ./benchmark.
#   awk -f tools/bench_table.awk bench/<folder>/aims ... <results>/<folder>.json ...
# An aims line is "name [counter] <|> value [unit]" ("#" starts a comment):
#   BM_Frame             < 0.5 ms      time per iteration (ns, us, ms, s)
#   BM_Crc32/65536       > 1 GB/s      bytes (B/s, KB/s, MB/s, GB/s) or items (/s, k/s, M/s) a second
#   BM_Ready longest_ms  < 50          a counter of the benchmark
# A benchmark may have several aims, a line each.
#   BM_Script_Count      < 3x BM_Lua_Count   the ratio of the two times
# A name stands for the benchmark of that name and those with arguments
# ("name/..."). A benchmark timed by hand or by the clock on the wall counts
# that time, every other one its CPU time; one run several times counts its
# median.

function folder_of(path,    n, parts) {
  n = split(path, parts, "/")
  if (parts[n] == "aims") return parts[n - 1]
  sub(/\.json$/, "", parts[n])
  return parts[n]
}

function ns_per(unit) {
  if (unit == "ns") return 1
  if (unit == "us" || unit == "µs") return 1e3
  if (unit == "ms") return 1e6
  if (unit == "s") return 1e9
  return 0
}

function per_second(unit) {
  if (unit == "B/s" || unit == "/s") return 1
  if (unit == "KB/s" || unit == "k/s") return 1e3
  if (unit == "MB/s" || unit == "M/s") return 1e6
  if (unit == "GB/s") return 1e9
  return 0
}

function show_time(ns) {
  if (ns >= 1e9) return sprintf("%.3g s", ns / 1e9)
  if (ns >= 1e6) return sprintf("%.3g ms", ns / 1e6)
  if (ns >= 1e3) return sprintf("%.3g us", ns / 1e3)
  return sprintf("%.3g ns", ns)
}

function show_rate(v, unit) {
  if (v >= 1e9) return sprintf("%.3g G%s", v / 1e9, unit)
  if (v >= 1e6) return sprintf("%.3g M%s", v / 1e6, unit)
  if (v >= 1e3) return sprintf("%.3g k%s", v / 1e3, unit)
  return sprintf("%.3g %s", v, unit)
}

# The aim that names the benchmark: its own name, else the name before its
# arguments, shortest last.
function aim_of(folder, name,    key) {
  key = name
  while (1) {
    if ((folder SUBSEP key) in aim_count) return folder SUBSEP key
    if (key !~ /\//) return ""
    sub(/\/[^\/]*$/, "", key)
  }
}

# The time of the benchmark named `name` (or of the first one whose name
# starts with it and "/"), -1 when it did not run.
function time_named(folder, name,    i) {
  if ((folder SUBSEP name) in time_of) return time_of[folder, name]
  for (i = 1; i <= rows; i++) {
    if (row_folder[i] == folder && index(row_name[i], name "/") == 1) return row_time[i]
  }
  return -1
}

FILENAME ~ /\/aims$/ {
  sub(/#.*/, "")
  if (NF == 0) next
  folder = folder_of(FILENAME)
  name = $1; f = 2
  counter = ""
  if ($f != "<" && $f != ">") { counter = $f; f++ }
  key = folder SUBSEP name
  key = key SUBSEP (++aim_count[key])
  aim_op[key] = $f; f++
  aim_value[key] = $f; f++
  aim_unit[key] = (f <= NF) ? $f : ""
  aim_other[key] = (f + 1 <= NF) ? $(f + 1) : ""
  aim_counter[key] = counter
  if (aim_value[key] ~ /x$/) {
    aim_unit[key] = "x"
    aim_other[key] = $(f)
    sub(/x$/, "", aim_value[key])
  }
  next
}

# The results, in Google Benchmark's JSON: one field a line, each run an
# object that starts with its "name".
FNR == 1 { folder = folder_of(FILENAME) }

/^ *"[^"]+": / {
  field = $0
  sub(/^ *"/, "", field); sub(/".*/, "", field)
  value = $0
  sub(/^ *"[^"]+": /, "", value); sub(/,$/, "", value)
  if (value ~ /^"/) { sub(/^"/, "", value); sub(/"$/, "", value) }
  if (field == "name") { start_row(folder, value); next }
  if (rows == 0 || row_folder[rows] != folder) next
  if (field == "real_time") row_real[rows] = value
  else if (field == "cpu_time") row_cpu[rows] = value
  else if (field == "time_unit") row_unit[rows] = value
  else if (field == "error_occurred") row_failed[rows] = (value == "true")
  else if (field == "error_message") row_error[rows] = value
  else if (field == "run_name") row_run[rows] = value
  else if (field == "run_type") row_aggregate[rows] = (value == "aggregate")
  else if (field == "aggregate_name") row_statistic[rows] = value
  else if (field == "bytes_per_second") row_bytes[rows] = value + 0
  else if (field == "items_per_second") row_items[rows] = value + 0
  else if (value ~ /^-?[0-9.]+([eE][-+]?[0-9]+)?$/) row_counter[rows, field] = value + 0
}

function start_row(folder, name) {
  row_timing[rows + 1] = (name ~ /\/(manual|real)_time$/) ? "wall" : "cpu"
  sub(/\/(manual|real)_time$/, "", name)
  rows++
  row_folder[rows] = folder; row_name[rows] = name
}

# A run's time in nanoseconds: timed by hand or on the wall, else its CPU time.
# A benchmark run several times stands by its median, under its own name;
# its other statistics are left out.
function finish_rows(    i, name) {
  for (i = 1; i <= rows; i++) {
    if (row_aggregate[i]) {
      if (row_statistic[i] != "median") { row_hidden[i] = 1; continue }
      name = row_run[i]
      row_timing[i] = (name ~ /\/(manual|real)_time$/) ? "wall" : "cpu"
      sub(/\/(manual|real)_time$/, "", name)
      row_name[i] = name
    }
    row_time[i] = (row_timing[i] == "wall" ? row_real[i] : row_cpu[i]) * ns_per(row_unit[i])
    if (!row_failed[i]) time_of[row_folder[i], row_name[i]] = row_time[i]
    else if (row_error[i] == "") row_error[i] = "failed"
  }
}

# The figure of run i against one aim: sets shown, aim and verdict.
function judge(i, key,    op, value, u, have, other, ok) {
  shown = show_time(row_time[i])
  op = aim_op[key]; value = aim_value[key]; u = aim_unit[key]
  have = ""
  if (aim_counter[key] != "") {
    if ((i SUBSEP aim_counter[key]) in row_counter) {
      have = row_counter[i, aim_counter[key]] + 0
      shown = sprintf("%.3g %s", have, aim_counter[key])
    }
    aim = op " " value " " aim_counter[key]
  } else if (u == "x") {
    other = time_named(row_folder[i], aim_other[key])
    if (other > 0) {
      have = row_time[i] / other
      shown = sprintf("%.2fx (%s)", have, show_time(row_time[i]))
    }
    aim = op " " value "x " aim_other[key]
  } else if (ns_per(u) > 0) {
    have = row_time[i]; value = value * ns_per(u)
    aim = op " " aim_value[key] " " u
  } else if (per_second(u) > 0) {
    have = (u ~ /B\/s$/) ? row_bytes[i] : row_items[i]
    shown = show_rate(have, (u ~ /B\/s$/) ? "B/s" : "/s")
    value = value * per_second(u)
    aim = op " " aim_value[key] " " u
  }
  if (have == "") { verdict = "no figure"; return }
  judged++
  ok = (op == "<") ? (have <= value) : (have >= value)
  verdict = ok ? "yes" : "NO"
  if (ok) met++
}

END {
  finish_rows()
  printf "%-54s %-20s %-30s %s\n", "benchmark", "measured", "aim", "met"
  met = 0; judged = 0
  for (i = 1; i <= rows; i++) {
    if (row_hidden[i]) continue
    label = row_folder[i] "/" row_name[i]
    if (row_failed[i]) {
      printf "%-54s %-20s %-30s %s\n", label, "skipped", "", row_error[i]
      continue
    }
    base = aim_of(row_folder[i], row_name[i])
    if (base == "") {
      printf "%-54s %-20s %-30s %s\n", label, show_time(row_time[i]), "-", ""
      continue
    }
    for (k = 1; k <= aim_count[base]; k++) {
      judge(i, base SUBSEP k)
      printf "%-54s %-20s %-30s %s\n", label, shown, aim, verdict
    }
  }
  printf "\n%d of %d aims met\n", met, judged
}
