# R 4.2.2 (Rscript made-by.R): a right explicit scheme for the rod, its 101
# layers in the rows of u, written as R users write a table.
u <- matrix(0, 101, 20); v <- c(rep(500, 19), 1000)
for (j in 1:101) { u[j, ] <- v; w <- v; for (i in 2:19) w[i] <- v[i] + 0.04 * (v[i - 1] - 2 * v[i] + v[i + 1]); v <- w }
write.table(u, "r-write-table.txt", row.names = FALSE, col.names = FALSE)
write.csv2(u, "r-write-csv2.csv", row.names = FALSE)
write.csv(u, "r-write-csv-row-names.csv")
