# The closed loops of vectors of a "test-hook geometry:" line, each as its area and its corners (x,y sorted), one a line, sorted.
{
  bar = 0
  for (i = 3; i <= NF; i++) {
    if ($i == "|") { bar = 1; continue }
    if (!bar) { split($i, a, "[(,)]"); x[a[1]] = a[2] + 0; y[a[1]] = a[3] + 0 }
    else { split($i, e, "-"); nb[e[1]] = nb[e[1]] " " e[2]; nb[e[2]] = nb[e[2]] " " e[1] }
  }
  for (n in nb) {
    if (done[n]) continue
    prev = -1; cur = n; area = 0; corners = ""; ok = 1
    while (1) {
      done[cur] = 1
      k = split(nb[cur], m, " ")
      if (k != 2) { ok = 0; break }
      next_ = (m[1] != prev) ? m[1] : m[2]
      area += x[cur] * y[next_] - x[next_] * y[cur]
      corners = corners " " sprintf("%g,%g", x[cur], y[cur])
      prev = cur; cur = next_
      if (cur == n) break
    }
    if (!ok) continue
    c = split(corners, cs, " ")
    for (j = 2; j <= c; j++) for (q = j; q > 1 && cs[q - 1] > cs[q]; q--) { t = cs[q]; cs[q] = cs[q - 1]; cs[q - 1] = t }
    line = sprintf("%g:", area < 0 ? -area / 2 : area / 2)
    for (j = 1; j <= c; j++) line = line " " cs[j]
    print line
  }
}
