// Least-squares plane through a weighted point set, with the small symmetric eigen-solver behind it.
#pragma once

namespace BestFit {

// Eigen-decomposition of a symmetric 3 x 3 matrix in single precision: one Householder step to tridiagonal
// form, then the QL algorithm with implicit shifts.
class Eigen {
public:
    float element[3][3];    // in: the matrix, row by row; out: the eigenvectors as columns (0 largest)
    float diag[3];          // tridiagonal diagonal, then the eigenvalues in decreasing order
    float subd[3];          // tridiagonal sub-diagonal (subd[2] is 0), all 0 on convergence
    bool isRotation;        // whether the accumulated transform has determinant +1

    // Tridiagonalise, diagonalise, sort decreasingly and make the eigenvector matrix a proper rotation.
    void DecrSortEigenStuff();
    // True when every eigenvalue converged within the iteration limit.
    bool QLAlgorithm();
    // Sort diag decreasingly, moving the eigenvector columns along.
    void DecreasingSort();

private:
    void Tridiagonal();
    void SwapColumns(int a, int b);
};

}  // namespace BestFit

// Fits a plane a*x + b*y + c*z + d = 0, (a, b, c) of unit length, to count points (x, y, z at the start of each,
// pointStride bytes apart), each weighted by the float found every weightStride bytes from weights (1.0 each
// without weights). The normal is the direction of least spread about the weighted centroid.
// Returns 0; with no points, or weights that sum to zero, the plane is the default (0, 0, 1, 0) and the
// result is -1.
int getBestFitPlane(unsigned int count, const float* points, unsigned int pointStride, const float* weights,
                    unsigned int weightStride, float* plane);
