% GNU Octave 7.3.0 (octave-cli made-by.m): a right explicit scheme for the
% rod, its 101 layers in the rows of u, written with every digit.
u = zeros(101, 20); v = [500 * ones(1, 19), 1000];
for j = 1:101
  u(j, :) = v; w = v;
  for i = 2:19
    w(i) = v(i) + 0.04 * (v(i - 1) - 2 * v(i) + v(i + 1));
  end
  v = w;
end
dlmwrite("octave-dlmwrite.csv", u, "precision", "%.17g");
